#include "console/dos/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/dos/dos.h"
#include "console/dos/dos_path.h"

namespace tincta {
namespace {

// The error for a name that cannot be opened because nothing of that name exists: 3 when
// its directory is missing too.
int missing_file_error(const std::string& path) {
  struct stat st;
  std::string dir = parent_path(path);
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

int open_error(int err, const std::string& path) {
  if (err == ENOENT) return missing_file_error(path);
  return dos_error_from_errno(err, kAccessDenied);
}

}  // namespace

int open_regular_file(const std::string& path, int flags, unsigned mode, int& fd) {
  fd = -1;
  if (path.empty()) return kPathNotFound;  // a name on a drive that does not exist
  // A FIFO or device is refused before it is opened where possible: opening one may
  // block, or act on the device. The check after opening covers a name that changed.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kAccessDenied;
  int f = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (f < 0) return open_error(errno, path);
  if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    return kAccessDenied;
  }
  int fl = ::fcntl(f, F_GETFL);
  if (fl >= 0) ::fcntl(f, F_SETFL, fl & ~O_NONBLOCK);
  fd = f;
  return kOk;
}

bool is_read_only_file(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

int close_file(int fd) {
  if (fd < 0) return kFileNotOpen;
  if (::close(fd) != 0 && errno != EINTR) return dos_error_from_errno(errno, kDiskWriteError);
  return kOk;
}

}  // namespace tincta
