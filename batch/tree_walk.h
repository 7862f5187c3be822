// The files of a host directory, for a program given a folder of files to read: every
// entry below it, found by name in sorted order at each level (a subdirectory in its
// place among the files). Names starting with '.' are passed over; a link counts as what
// it points to, but a link to a directory is not followed (no walk can loop), nor a link
// to a file outside the tree (whoever may plant a link in the tree must not choose a file
// from elsewhere for the batch). The walk
// goes through directory descriptors, so that neither depth nor the length of a path is a
// limit, and says of every entry what it is: a file to read, something that holds no text
// (a FIFO, a device, a pseudo-file), or the reason it cannot be read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos/directory.h"

namespace tincta {

struct TreeEntry {
  enum class Kind : std::uint8_t {
    kFile,        // a regular file of a real file system, or a link to one
    kPassedOver,  // holds no text to read: `reason` says what it is
    kUnreadable,  // cannot be read: `reason` says why
  };
  Kind kind = Kind::kFile;
  std::string_view path;      // relative to the top, '/' between names
  int dir_fd = -1;            // the directory that holds it, open while the visit lasts
  std::string_view name;      // its name there
  std::string_view reason;    // "a FIFO", "permission denied", ...
  int error = 0;              // kUnreadable: the errno
  bool is_directory = false;  // kPassedOver: a directory not entered
  std::uint64_t size = 0;     // kFile: its size when the walk came by
  bool link = false;          // kFile: a symbolic link to the file, not the file itself
};

// Called for each entry in order; returns false to end the walk.
using TreeVisitor = std::function<bool(const TreeEntry&)>;

// A directory the walk does not enter, as the file system knows it, and why.
struct PassedOverDirectory {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string reason;
};

// Walks the tree under the directory `top`. 0, or the errno when `top` itself cannot be
// read; a subdirectory that cannot be read is an entry of its own, kUnreadable. A `top` on
// a pseudo file system (/proc, /sys) is one kPassedOver entry with an empty path, and so is
// each directory of `passed_over`, with its reason.
int walk_tree(const std::string& top, const TreeVisitor& visit,
              const std::vector<PassedOverDirectory>& passed_over = {});

// The absolute path, links resolved, of what `fd` has open, as the kernel tells it
// (/proc/self/fd); empty when it cannot be told.
std::string real_path(int fd);
// Whether the absolute path `path` names something below the directory `top` (both
// with links resolved, as real_path gives them); false when either is empty.
bool lies_below(std::string_view top, std::string_view path);

// Opens a kFile entry for reading (console/dos/file_open.h); 0 and `fd` set, or a DOS
// error number.
int open_tree_file(const TreeEntry& entry, int& fd);
// The same in two halves: the open, while the walk visits the entry, and later, on any
// thread, the refusal of what took the file's place (`fd` closed and -1).
int start_tree_file(const TreeEntry& entry, int& fd);
int finish_tree_file(int& fd);

}  // namespace tincta
