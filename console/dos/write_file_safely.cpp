#include "console/dos/write_file_safely.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "console/dos/dos_path.h"
#include "console/dos/file_open.h"
#include "console/dos/save_temporaries.h"

namespace tincta {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows

// Anyone may plant a link in a directory that others write to as well (a sticky /tmp):
// following a link of theirs would let them choose the file that the save replaces. The
// kernel's own guard against this never applies, since the links are read by hand.
bool trusted_link_owner(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

// The file that `path` finally names: each symbolic link on the way is followed, so that
// the link stays a link and its target takes the new content. A dangling link names the
// file it would point to. A link owned by someone other than the user or the superuser
// is refused with 5, access denied.
int follow_links(std::string& path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return kOk;
    if (!trusted_link_owner(st.st_uid)) return kAccessDenied;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return dos_error_from_errno(errno, kAccessDenied);
    link.resize(static_cast<std::size_t>(n));
    path = (!link.empty() && link[0] == '/') ? link : join_path(parent_path(path), link);
  }
  return dos_error_from_errno(ELOOP);
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file beside `target`, created exclusively; an existing file's bits are set on
// it later, a new file gets 0666 less the umask from the kernel itself, which spares
// reading the process-wide umask.
int create_temporary(const std::string& target, bool replacing, std::string& temp, int& fd) {
  const std::string dir = parent_path(target);
  const std::string base = base_name(target);
  std::random_device seed;
  std::mt19937_64 rng(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = join_path(dir, temporary_name(base, ::getpid(), rng() % 1'000'000'000));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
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

// The rename reaches the disk only with its directory; a file system that cannot flush
// a directory (EINVAL) has nothing to flush.
int flush_directory(const SafeWriteSteps& steps, const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dos_error_from_errno(errno, kDiskWriteError);
  int err = flush(steps, fd);
  if (err != kOk && errno == EINVAL) err = kOk;
  ::close(fd);
  return err;
}

// Resolves `target` and makes the temporary file beside it, with an existing file's
// permissions.
int open_replacement(std::string& target, std::string& temp, int& fd) {
  if (int err = follow_links(target); err != kOk) return err;

  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && (!S_ISREG(old.st_mode) || is_read_only_file(target))) return kAccessDenied;

  remove_stale_temporaries(parent_path(target), base_name(target));

  if (int err = create_temporary(target, replacing, temp, fd); err != kOk) return err;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int err = dos_error_from_errno(errno, kAccessDenied);
    ::close(fd);
    ::unlink(temp.c_str());
    temp.clear();
    return err;
  }
  return kOk;
}

// The temporary file is written, flushed and closed (`err` says how that went): renamed
// over the target, or removed after a failure.
int settle_replacement(const SafeWriteSteps& steps, const std::string& target,
                       const std::string& temp, int err) {
  if (err == kOk && ::rename(temp.c_str(), target.c_str()) != 0) {
    err = dos_error_from_errno(errno, kDiskWriteError);
  }
  if (err != kOk) {
    ::unlink(temp.c_str());
    return err;
  }
  return flush_directory(steps, parent_path(target));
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
  std::string target = dos.host_path(name);
  if (target.empty()) return kPathNotFound;  // a drive that does not exist
  std::string temp;
  int fd = -1;
  if (int err = open_replacement(target, temp, fd); err != kOk) return err;
  int err = write_all(steps, fd, bytes);
  if (err == kOk) err = flush(steps, fd);
  return settle_replacement(steps, target, temp, closed(::close(fd), err));
}

int SafeReplacement::begin(std::string target) {
  abandon();
  int fd = -1;
  if (int err = open_replacement(target, temp_, fd); err != kOk) return err;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int err = dos_error_from_errno(errno, kTooManyOpenFiles);
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
    return err;
  }
  target_ = std::move(target);
  return kOk;
}

int SafeReplacement::commit() {
  if (file_ == nullptr) return kFileNotOpen;
  int err = std::fflush(file_) == 0 && !std::ferror(file_)
                ? kOk
                : dos_error_from_errno(errno, kDiskWriteError);
  if (err == kOk) err = flush(SafeWriteSteps{}, ::fileno(file_));
  err = closed(std::fclose(file_), err);
  file_ = nullptr;
  err = settle_replacement(SafeWriteSteps{}, target_, temp_, err);
  temp_.clear();
  return err;
}

void SafeReplacement::abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes) {
  return write_file_safely(dos, name, bytes, SafeWriteSteps{});
}

}  // namespace tincta
