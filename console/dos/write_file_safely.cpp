#include "console/dos/write_file_safely.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "console/dos/save_temporaries.h"

namespace tincta {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows

// The links of the last component are followed by hand, so that the link stays a link
// and its target takes the new content; anyone may plant a link in a directory that
// others write to as well (a sticky /tmp), and following a link of theirs would let them
// choose the file that the save replaces. Such a link is taken only from the user or the
// superuser.
bool trusted_link_owner(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

// The kernel's rule for links in a sticky directory that everyone may write to
// (fs.protected_symlinks): followed only when the link belongs to the user or to the
// directory's owner. Every link of the path is read by hand here, so the rule is applied
// by hand, to the directories on the way as to the last component.
bool protected_link_allowed(const struct stat& dir, uid_t link_owner) {
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || link_owner == ::geteuid() || link_owner == dir.st_uid;
}

// The components of a path, in order; empty ones and "." dropped.
void push_components(std::string_view path, std::deque<std::string>& into) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = slash + 1;
  }
  into.insert(into.begin(), parts.begin(), parts.end());
}

int open_root(std::string_view path) {
  return ::open(!path.empty() && path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Reads the link `name` in `dir`.
int read_link(int dir, const std::string& name, std::size_t size, std::string& link) {
  link.assign(size > 0 ? size + 1 : 257, '\0');
  const ssize_t n = ::readlinkat(dir, name.c_str(), link.data(), link.size());
  if (n < 0) return dos_error_from_errno(errno, kAccessDenied);
  link.resize(static_cast<std::size_t>(n));
  return kOk;
}

}  // namespace

int ResolvedTarget::resolve(const std::string& path) {
  close();
  if (path.empty()) return kPathNotFound;
  int dir = open_root(path);
  if (dir < 0) return dos_error_from_errno(errno, kPathNotFound);
  std::deque<std::string> parts;
  push_components(path, parts);
  std::string last;  // the name of the file, once the parts run out
  int hops = 0;
  int err = kOk;
  while (err == kOk && !parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    struct stat st;
    struct stat here;
    if (::fstat(dir, &here) != 0) {
      err = dos_error_from_errno(errno, kPathNotFound);
      break;
    }
    const bool final_part = parts.empty();
    if (::fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && final_part) {
        last = part;  // a new file
        break;
      }
      err = errno == ENOENT ? kPathNotFound : dos_error_from_errno(errno, kPathNotFound);
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > kMaxLinkHops) {
        err = dos_error_from_errno(ELOOP);
        break;
      }
      if (!protected_link_allowed(here, st.st_uid) ||
          (final_part && !trusted_link_owner(st.st_uid))) {
        err = kAccessDenied;
        break;
      }
      std::string link;
      if ((err = read_link(dir, part, static_cast<std::size_t>(st.st_size), link)) != kOk) break;
      if (!link.empty() && link[0] == '/') {
        ::close(dir);
        dir = open_root(link);
        if (dir < 0) {
          err = dos_error_from_errno(errno, kPathNotFound);
          break;
        }
      }
      push_components(link, parts);
      if (parts.empty()) {  // a link to "/" or "."
        err = kAccessDenied;
        break;
      }
      continue;
    }
    if (final_part && !S_ISDIR(st.st_mode)) {
      last = part;
      break;
    }
    if (final_part) {  // a directory is no file to replace
      err = kAccessDenied;
      break;
    }
    if (!S_ISDIR(st.st_mode)) {
      err = kPathNotFound;
      break;
    }
    const int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      err = dos_error_from_errno(errno, kPathNotFound);
      break;
    }
    ::close(dir);
    dir = next;
  }
  if (err == kOk && last.empty()) err = kAccessDenied;  // "/", "." or ".."
  if (err != kOk) {
    ::close(dir);
    return err;
  }
  dir_fd_ = dir;
  name_ = std::move(last);
  return kOk;
}

void ResolvedTarget::close() {
  if (dir_fd_ >= 0) ::close(dir_fd_);
  dir_fd_ = -1;
  name_.clear();
}

namespace {

// A new file beside the target, created exclusively; an existing file's bits are set on
// it later, a new file gets 0666 less the umask from the kernel itself, which spares
// reading the process-wide umask.
int create_temporary(const ResolvedTarget& target, bool replacing, std::string& temp, int& fd) {
  std::random_device seed;
  std::mt19937_64 rng(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = temporary_name(target.name(), ::getpid(), rng() % 1'000'000'000);
    fd = ::openat(target.dir_fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                  replacing ? 0600 : 0666);
    if (fd >= 0) return kOk;
    if (errno != EEXIST) {
      int err = errno == ENOENT ? kPathNotFound : dos_error_from_errno(errno, kDiskWriteError);
      temp.clear();
      return err;
    }
  }
  temp.clear();
  return kAccessDenied;
}

int write_all(const SafeWriteSteps& steps, int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const void* data = bytes.data() + done;
    const std::size_t size = bytes.size() - done;
    ssize_t n = steps.write ? steps.write(fd, data, size) : ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos_error_from_errno(errno, kDiskWriteError);
    if (n == 0) return kDiskWriteError;
    done += static_cast<std::size_t>(n);
  }
  return kOk;
}

int flush(const SafeWriteSteps& steps, int fd) {
  int r = steps.fsync ? steps.fsync(fd) : ::fsync(fd);
  return r == 0 ? kOk : dos_error_from_errno(errno, kDiskWriteError);
}

// The rename reaches the disk only with its directory. Best effort: the rename has been
// made, and the new file is there whether or not its directory can be flushed (a file
// system that cannot flush a directory, a directory its owner may write but not read).
void flush_directory(const SafeWriteSteps& steps, const ResolvedTarget& target) {
  const int fd = ::openat(target.dir_fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  static_cast<void>(flush(steps, fd));
  ::close(fd);
}

// Resolves `path` and makes the temporary file beside it, with an existing file's
// permissions.
int open_replacement(const std::string& path, ResolvedTarget& target, std::string& temp, int& fd) {
  if (int err = target.resolve(path); err != kOk) return err;

  struct stat old;
  const int dir = target.dir_fd();
  const char* name = target.name().c_str();
  const bool replacing = ::fstatat(dir, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing &&
      (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::faccessat(dir, name, W_OK, 0) != 0))
    return kAccessDenied;

  remove_stale_temporaries(dir, target.name());

  if (int err = create_temporary(target, replacing, temp, fd); err != kOk) return err;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int err = dos_error_from_errno(errno, kAccessDenied);
    ::close(fd);
    ::unlinkat(dir, temp.c_str(), 0);
    temp.clear();
    return err;
  }
  return kOk;
}

// The temporary file is written, flushed and closed (`err` says how that went): renamed
// over the target, or removed after a failure. Once renamed the save has succeeded.
int settle_replacement(const SafeWriteSteps& steps, const ResolvedTarget& target,
                       const std::string& temp, int err) {
  const int dir = target.dir_fd();
  if (err == kOk && ::renameat(dir, temp.c_str(), dir, target.name().c_str()) != 0) {
    err = dos_error_from_errno(errno, kDiskWriteError);
  }
  if (err != kOk) {
    ::unlinkat(dir, temp.c_str(), 0);
    return err;
  }
  flush_directory(steps, target);
  return kOk;
}

// A close that fails (but for a signal) fails the write: the data may not have reached the file.
int closed(int close_result, int err) {
  if (close_result != 0 && err == kOk && errno != EINTR) {
    return dos_error_from_errno(errno, kDiskWriteError);
  }
  return err;
}

}  // namespace

int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes,
                      const SafeWriteSteps& steps) {
  const std::string path = dos.host_path(name);
  if (path.empty()) return kPathNotFound;  // a drive that does not exist
  ResolvedTarget target;
  std::string temp;
  int fd = -1;
  if (int err = open_replacement(path, target, temp, fd); err != kOk) return err;
  int err = write_all(steps, fd, bytes);
  if (err == kOk) err = flush(steps, fd);
  return settle_replacement(steps, target, temp, closed(::close(fd), err));
}

int SafeReplacement::begin(const std::string& target) {
  abandon();
  int fd = -1;
  if (int err = open_replacement(target, target_, temp_, fd); err != kOk) {
    error_ = errno;
    target_.close();
    return err;
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    error_ = errno;
    const int err = dos_error_from_errno(errno, kTooManyOpenFiles);
    ::close(fd);
    abandon();
    return err;
  }
  return kOk;
}

int SafeReplacement::commit() {
  if (file_ == nullptr) return kFileNotOpen;
  errno = 0;
  int err = std::fflush(file_) == 0 && !std::ferror(file_)
                ? kOk
                : dos_error_from_errno(errno, kDiskWriteError);
  if (err == kOk) err = flush(SafeWriteSteps{}, ::fileno(file_));
  if (err != kOk) error_ = errno;
  err = closed(std::fclose(file_), err);
  if (err != kOk && error_ == 0) error_ = errno;
  file_ = nullptr;
  err = settle_replacement(SafeWriteSteps{}, target_, temp_, err);
  if (err != kOk && error_ == 0) error_ = errno;
  temp_.clear();
  target_.close();
  return err;
}

void SafeReplacement::abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlinkat(target_.dir_fd(), temp_.c_str(), 0);
  temp_.clear();
  target_.close();
}

int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes) {
  return write_file_safely(dos, name, bytes, SafeWriteSteps{});
}

}  // namespace tincta
