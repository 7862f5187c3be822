#include "console/dos/standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/dos/dos_error.h"
#include "console/dos/file_open.h"

namespace tincta {
namespace {

// A file with no name in the directory for temporary files; -1 and errno set when none
// can be made.
int unnamed_temporary() {
  const char* dir = std::getenv("TMPDIR");
  const std::string where = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  const int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = where + "/tincta-stdin-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

// Copies `from` to its end into `to`; 0 or errno.
int copy_all(int from, int to) {
  char block[64 * 1024];
  while (true) {
    const ssize_t n = ::read(from, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, block + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

}  // namespace

int standard_input_as_file(int& fd) {
  fd = -1;
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0) return dos_error_from_errno(errno, kFileNotFound);
  if (S_ISREG(st.st_mode)) {
    fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    return fd >= 0 ? kOk : dos_error_from_errno(errno, kFileNotFound);
  }
  const int copy = unnamed_temporary();
  if (copy < 0) return dos_error_from_errno(errno, kDiskReadError);
  int err = copy_all(STDIN_FILENO, copy);
  if (err == 0 && ::lseek(copy, 0, SEEK_SET) < 0) err = errno;
  if (err != 0) {
    close_file(copy);
    return dos_error_from_errno(err, kDiskReadError);
  }
  fd = copy;
  return kOk;
}

}  // namespace tincta
