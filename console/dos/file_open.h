// Opening a host file the way a DOS program expects: only regular files open, and a
// directory, FIFO or device fails at once (all with 5, access denied, as DOS reports a
// directory) instead of blocking in open or read; errors come back as DOS numbers.
#pragma once

#include <string>

namespace tincta {

// Opens `path` with `flags` (and `mode` where a file is created); 0 and `fd` set, or a
// DOS error number. ENOENT on a missing directory component gives 3, as DOS tells a
// missing path from a missing file.
int open_regular_file(const std::string& path, int flags, unsigned mode, int& fd);

// True for an existing file that the user may not write, or whose permission bits allow
// no one to write it: DOS's read-only attribute, which holds for the superuser as well.
bool is_read_only_file(const std::string& path);

// Closes `fd`, retrying nothing (a retried close may close another thread's file).
int close_file(int fd);

}  // namespace tincta
