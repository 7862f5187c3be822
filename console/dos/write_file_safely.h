// Replacing a file safely. The second form takes its writing and flushing steps from the
// caller, so that a test can make a step fail (a full disk, a failing flush) on any machine and
// check that the old file is left whole and nothing stray is left behind. SafeReplacement
// does the same for output written piece by piece, more than is to be held in memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "console/dos/file_result.h"

namespace tincta {

// The file that a path finally names, as the directory that holds it (open) and its name
// there: the path is followed a component at a time, each link read by hand, so that the
// directory is the one checked whatever is renamed meanwhile. A link that lies in a
// sticky directory that everyone may write to is followed only when it belongs to the
// user or to the directory's owner (the kernel's rule for such links), and a link that
// names the file itself only when it belongs to the user or the superuser; the others
// give 5, access denied. A dangling link names the file it would point to.
class ResolvedTarget {
 public:
  ResolvedTarget() = default;
  ~ResolvedTarget() { close(); }
  ResolvedTarget(const ResolvedTarget&) = delete;
  ResolvedTarget& operator=(const ResolvedTarget&) = delete;

  // The DOS error is 3 for a missing directory, 5 for a directory or a refused link.
  // With `make_directories` a missing directory on the way is made, where the walk
  // stands, so that the same rule for links holds for the directories made.
  FileResult resolve(const std::string& host_path, bool make_directories = false);
  int dir_fd() const { return dir_fd_; }
  const std::string& name() const { return name_; }
  void close();

 private:
  int dir_fd_ = -1;
  std::string name_;
};

// Writes `bytes` as the file `name` so that a failure leaves any previous file whole:
// a temporary file in the same directory, flushed, renamed over the old one, the
// directory flushed where it can be. Keeps an existing file's permissions, replaces a
// symbolic link's target (not the link), and fails with 5 where the existing file may
// not be written or a link is refused (ResolvedTarget). Stale temporary files of earlier
// saves of that file are cleared first (save_temporaries.h).
int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes);

struct SafeWriteSteps {
  // Like write(2) and fsync(2), errno set on failure; empty means the system call.
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;
};

int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes,
                      const SafeWriteSteps& steps);

struct ReplacementOptions {
  bool make_directories = false;  // the directories of the path made where missing
  mode_t mode_at_most = 07777;    // the file's permissions are no more than these
};

// A file of the host (a path as the host names it, no DOS mapping) replaced by what is
// written to file() between begin() and commit(), with the guarantees of
// write_file_safely. Destroyed or abandoned before commit() it removes its temporary file
// and leaves the target as it was.
//
// The temporary is unnamed where the file system has such files (O_TMPFILE) and given
// its name only at the end, so that even a kill no handler sees leaves nothing; elsewhere
// it is a file beside the target named after it (temporary_name()), which the caller may
// cover (batch/removed_on_signal.h), and which the next save of that file clears.
class SafeReplacement {
 public:
  SafeReplacement() = default;
  ~SafeReplacement() { abandon(); }
  SafeReplacement(const SafeReplacement&) = delete;
  SafeReplacement& operator=(const SafeReplacement&) = delete;

  FileResult begin(const std::string& target, const ReplacementOptions& options = {});
  std::FILE* file() const { return file_; }
  // Where the output waits until commit(), when it has a name: beside the target, named
  // after it, in the directory open as directory_fd(); empty for an unnamed temporary.
  const std::string& temporary_name() const { return temp_; }
  int directory_fd() const { return target_.dir_fd(); }
  FileResult commit();
  void abandon();

 private:
  ResolvedTarget target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool unnamed_ = false;
};

}  // namespace tincta
