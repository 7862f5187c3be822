#include "console/dos/file_open.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "console/dos/dos.h"
#include "console/dos/dos_path.h"

namespace tincta {
namespace {

// The error for a name that cannot be opened because nothing of that name exists: 3 when
// its directory is missing too.
int missing_file_error(int dir_fd, const std::string& path) {
  struct stat st;
  const std::string dir = parent_path(path);
  if (::fstatat(dir_fd, dir.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

int open_error(int err, int dir_fd, const std::string& path) {
  if (err == ENOENT) return missing_file_error(dir_fd, path);
  return dos_error_from_errno(err, kAccessDenied);
}

void set_reason(std::string* reason, std::string_view text) {
  if (reason != nullptr) reason->assign(text);
}

int not_regular(std::string* reason, mode_t mode) {
  if (reason != nullptr) *reason = "is " + std::string(file_kind_name(mode));
  return kAccessDenied;
}

// The kernel's made-up file systems (linux/magic.h).
constexpr unsigned long kPseudoFileSystems[] = {
    PROC_SUPER_MAGIC,
    SYSFS_MAGIC,
    DEBUGFS_MAGIC,
    TRACEFS_MAGIC,
    SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC,
    BPF_FS_MAGIC,
    EFIVARFS_MAGIC,
    PSTOREFS_MAGIC,
    SELINUX_MAGIC,
    SMACK_MAGIC,
    BINFMTFS_MAGIC,
    DEVPTS_SUPER_MAGIC,
    0x62656570 /* configfs */,
    0x65735543 /* fusectl */,
};

bool pseudo_type(const struct statfs& fs) {
  const auto type = static_cast<unsigned long>(fs.f_type);
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) !=
         std::end(kPseudoFileSystems);
}

}  // namespace

int open_regular_file_at(int dir_fd, const std::string& name, int flags, unsigned mode, int& fd,
                         std::string* reason) {
  fd = -1;
  if (name.empty()) {  // a name on a drive that does not exist
    set_reason(reason, errno_reason(ENOENT));
    return kPathNotFound;
  }
  // A FIFO or device is refused before it is opened where possible: opening one may
  // block, or act on the device. The check after opening covers a name that changed.
  struct stat st;
  if (::fstatat(dir_fd, name.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode))
    return not_regular(reason, st.st_mode);
  return open_seen_regular_file_at(dir_fd, name, flags, mode, fd, reason);
}

int open_seen_regular_file_at(int dir_fd, const std::string& name, int flags, unsigned mode,
                              int& fd, std::string* reason) {
  const int err = start_open_at(dir_fd, name, flags, mode, fd, reason);
  return err != kOk ? err : finish_open(fd, flags, reason);
}

int start_open_at(int dir_fd, const std::string& name, int flags, unsigned mode, int& fd,
                  std::string* reason) {
  // Opened without blocking, as a FIFO would: the name may have changed since it was seen.
  fd = ::openat(dir_fd, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    const int err = errno;
    set_reason(reason, errno_reason(err));
    return open_error(err, dir_fd, name);
  }
  return kOk;
}

int finish_open(int& fd, int flags, std::string* reason) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return not_regular(reason, st.st_mode);
  }
  // Blocking again for what reads it: the status flags are those it was opened with
  // (fcntl changes only O_APPEND, O_NONBLOCK, O_DIRECT, O_NOATIME and O_ASYNC).
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return kOk;
}

int open_regular_file(const std::string& path, int flags, unsigned mode, int& fd,
                      std::string* reason) {
  return open_regular_file_at(AT_FDCWD, path, flags, mode, fd, reason);
}

std::string_view file_kind_name(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

bool on_pseudo_file_system(int fd) {
  struct statfs fs;
  return ::fstatfs(fd, &fs) == 0 && pseudo_type(fs);
}

bool is_pseudo_file_at(int dir_fd, const char* name) {
  const int fd = ::openat(dir_fd, name, O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  const bool pseudo = on_pseudo_file_system(fd);
  ::close(fd);
  return pseudo;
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
