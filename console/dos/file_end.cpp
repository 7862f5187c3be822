#include "console/dos/file_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/dos/dos_error.h"
#include "console/dos/file_open.h"

namespace tincta {

int read_fd_end(int fd, std::size_t max, FileEnd& end) {
  end = FileEnd{};
  struct stat st;
  if (::fstat(fd, &st) != 0) return dos_error_from_errno(errno, kDiskReadError);
  if (!S_ISREG(st.st_mode)) return kOk;
  end.size = static_cast<std::uint64_t>(st.st_size);
  const std::size_t want = end.size < max ? static_cast<std::size_t>(end.size) : max;
  end.bytes.resize(want);
  std::size_t got = 0;
  int err = kOk;
  // A file that shrinks meanwhile gives fewer bytes: the size is then what was read to.
  while (got < want) {
    const ssize_t n =
        ::pread(fd, end.bytes.data() + got, want - got, static_cast<off_t>(end.size - want + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = dos_error_from_errno(errno, kDiskReadError);
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < want) {
    end.bytes.resize(got);
    end.size = end.size - want + got;
  }
  return err;
}

int read_file_end(const std::string& host_path, std::size_t max, FileEnd& end,
                  std::string* reason) {
  end = FileEnd{};
  int fd = -1;
  if (const int err = open_regular_file(host_path, O_RDONLY, 0, fd, reason); err != kOk) return err;
  const int err = read_fd_end(fd, max, end);
  const int closed = close_file(fd);
  return err != kOk ? err : closed;
}

}  // namespace tincta
