// Opening a host file the way a DOS program expects: only regular files open, and a
// directory, FIFO or device fails at once (all with 5, access denied, as DOS reports a
// directory) instead of blocking in open or read; errors come back as DOS numbers, and
// the reason as the user is told it where the caller asks for it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tincta {

// Opens `path` with `flags` (and `mode` where a file is created); 0 and `fd` set, or a
// DOS error number, and then `reason` (when given) says why ("is a directory",
// "permission denied"). ENOENT on a missing directory component gives 3, as DOS tells a
// missing path from a missing file.
int open_regular_file(const std::string& path, int flags, unsigned mode, int& fd,
                      std::string* reason = nullptr);
// The same for `name` in the directory open as `dir_fd`.
int open_regular_file_at(int dir_fd, const std::string& name, int flags, unsigned mode, int& fd,
                         std::string* reason = nullptr);
// The same for a name just seen as a regular file (or a link to one), without looking
// again before the open; `flags` may add O_NOFOLLOW where it was no link. What it opens
// is still refused unless it is a regular file, and a FIFO is never waited for.
int open_seen_regular_file_at(int dir_fd, const std::string& name, int flags, unsigned mode,
                              int& fd, std::string* reason = nullptr);
// open_seen_regular_file_at in two halves, the second of which may run later on another
// thread: the open, which never blocks, and then the refusal of what is not a regular file
// (`fd` closed and -1) or else blocking reads, with the same `flags`.
int start_open_at(int dir_fd, const std::string& name, int flags, unsigned mode, int& fd,
                  std::string* reason = nullptr);
int finish_open(int& fd, int flags, std::string* reason = nullptr);

// What a file that is not a regular one is, for the user: "a directory", "a FIFO", ...
std::string_view file_kind_name(mode_t mode);

// The files of a pseudo file system (/proc, /sys, ...) are made up as they are read: one
// may never end, or block until the kernel has more to say.
inline constexpr std::string_view kPseudoFileName = "a pseudo-file of the kernel";
bool on_pseudo_file_system(int fd);
bool is_pseudo_file_at(int dir_fd, const char* name);

// True for an existing file that the user may not write, or whose permission bits allow
// no one to write it: DOS's read-only attribute, which holds for the superuser as well.
bool is_read_only_file(const std::string& path);

// Closes `fd`, retrying nothing (a retried close may close another thread's file).
int close_file(int fd);

}  // namespace tincta
