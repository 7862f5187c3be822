// The last bytes of a file and its size, read in one step (the file is opened and closed
// within it), for what a file carries at its end after its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tincta {

struct FileEnd {
  std::string bytes;       // the last `max` bytes, or the whole of a shorter file
  std::uint64_t size = 0;  // the whole file's size
};

// 0 and `end` filled, or a DOS error number (a directory or device gives 5, as
// open_regular_file does) and then `reason`, when given, says why for the user.
int read_file_end(const std::string& host_path, std::size_t max, FileEnd& end,
                  std::string* reason = nullptr);
// The same for a file already open as `fd`, whose position it leaves as it was. What is
// no regular file (a pipe) has no end to read: `end` stays empty and 0 is returned.
int read_fd_end(int fd, std::size_t max, FileEnd& end);

}  // namespace tincta
