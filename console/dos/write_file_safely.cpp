#include "console/dos/write_file_safely.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "console/dos/file_result.h"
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
FileResult read_link(int dir, const std::string& name, std::size_t size, std::string& link) {
  link.assign(size > 0 ? size + 1 : 257, '\0');
  const ssize_t n = ::readlinkat(dir, name.c_str(), link.data(), link.size());
  if (n < 0) return FileResult::from_errno(errno, kAccessDenied);
  link.resize(static_cast<std::size_t>(n));
  return {};
}

FileResult refused_link() {
  return FileResult::dos(kAccessDenied);
}

}  // namespace

FileResult ResolvedTarget::resolve(const std::string& path, bool make_directories) {
  close();
  if (path.empty()) return FileResult::dos(kPathNotFound);
  int dir = open_root(path);
  if (dir < 0) return FileResult::from_errno(errno, kPathNotFound);
  std::deque<std::string> parts;
  push_components(path, parts);
  std::string last;  // the name of the file, once the parts run out
  int hops = 0;
  FileResult result;
  while (result.ok() && !parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    struct stat st;
    struct stat here;
    if (::fstat(dir, &here) != 0) {
      result = FileResult::from_errno(errno, kPathNotFound);
      break;
    }
    const bool final_part = parts.empty();
    if (::fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      if (err == ENOENT && final_part) {
        last = part;  // a new file
        break;
      }
      if (err != ENOENT || !make_directories) {
        result = err == ENOENT ? FileResult::dos(kPathNotFound)
                               : FileResult::from_errno(err, kPathNotFound);
        break;
      }
      // A directory made here, where the walk stands: no link can lead it elsewhere.
      if (::mkdirat(dir, part.c_str(), 0777) != 0 && errno != EEXIST) {
        result = FileResult::from_errno(errno, kPathNotFound);
        break;
      }
      parts.push_front(part);
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > kMaxLinkHops) {
        result = FileResult::from_errno(ELOOP);
        break;
      }
      if (!protected_link_allowed(here, st.st_uid) ||
          (final_part && !trusted_link_owner(st.st_uid))) {
        result = refused_link();
        break;
      }
      std::string link;
      if (result = read_link(dir, part, static_cast<std::size_t>(st.st_size), link); !result.ok())
        break;
      if (!link.empty() && link[0] == '/') {
        ::close(dir);
        dir = open_root(link);
        if (dir < 0) {
          result = FileResult::from_errno(errno, kPathNotFound);
          break;
        }
      }
      push_components(link, parts);
      if (parts.empty()) {  // a link to "/" or "."
        result = FileResult::dos(kAccessDenied);
        break;
      }
      continue;
    }
    if (final_part && !S_ISDIR(st.st_mode)) {
      last = part;
      break;
    }
    if (final_part) {  // a directory is no file to replace
      result = FileResult::dos(kAccessDenied);
      break;
    }
    if (!S_ISDIR(st.st_mode)) {
      result = FileResult::dos(kPathNotFound);
      break;
    }
    const int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      result = FileResult::from_errno(errno, kPathNotFound);
      break;
    }
    ::close(dir);
    dir = next;
  }
  if (result.ok() && last.empty()) result = FileResult::dos(kAccessDenied);
  if (!result.ok()) {
    ::close(dir);
    return result;
  }
  dir_fd_ = dir;
  name_ = std::move(last);
  return {};
}

void ResolvedTarget::close() {
  if (dir_fd_ >= 0) ::close(dir_fd_);
  dir_fd_ = -1;
  name_.clear();
}

namespace {

// Whether an unnamed temporary can be given its name at the end: the link goes through
// the descriptor's entry in /proc.
bool can_link_unnamed() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// A temporary file in the target's directory: unnamed where the file system has them
// (O_TMPFILE: nothing is left behind by a kill that no handler sees), otherwise a new file
// beside the target, created exclusively. An existing file's bits are set on it later; a
// new file gets `mode` less the umask from the kernel itself, which spares reading the
// process-wide umask. `temp` is empty for an unnamed one.
FileResult create_temporary(const ResolvedTarget& target, bool replacing, mode_t mode,
                            std::string& temp, int& fd) {
  const mode_t create = replacing ? 0600 : mode;
  temp.clear();
#ifdef O_TMPFILE
  if (can_link_unnamed()) {
    fd = ::openat(target.dir_fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, create);
    if (fd >= 0) return {};
    // Without them (EOPNOTSUPP, EISDIR on older kernels) the named form follows.
  }
#endif
  std::random_device seed;
  std::mt19937_64 rng(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = temporary_name(target.name(), ::getpid(), rng() % 1'000'000'000);
    fd = ::openat(target.dir_fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                  create);
    if (fd >= 0) return {};
    if (errno != EEXIST) {
      const int err = errno;
      temp.clear();
      return err == ENOENT ? FileResult::dos(kPathNotFound)
                           : FileResult::from_errno(err, kDiskWriteError);
    }
  }
  temp.clear();
  return FileResult::failed(kAccessDenied, "no free name for a temporary file");
}

// The unnamed temporary `fd` given a name beside the target, for the rename; "" and the
// reason when that fails.
FileResult name_unnamed(const ResolvedTarget& target, int fd, std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  std::random_device seed;
  std::mt19937_64 rng(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = temporary_name(target.name(), ::getpid(), rng() % 1'000'000'000);
    if (::linkat(AT_FDCWD, self.c_str(), target.dir_fd(), temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return {};
    if (errno != EEXIST) {
      const int err = errno;
      temp.clear();
      return FileResult::from_errno(err, kDiskWriteError);
    }
  }
  temp.clear();
  return FileResult::failed(kAccessDenied, "no free name for a temporary file");
}

FileResult write_all(const SafeWriteSteps& steps, int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const void* data = bytes.data() + done;
    const std::size_t size = bytes.size() - done;
    ssize_t n = steps.write ? steps.write(fd, data, size) : ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileResult::from_errno(errno, kDiskWriteError);
    if (n == 0) return FileResult::dos(kDiskWriteError);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

FileResult flush(const SafeWriteSteps& steps, int fd) {
  int r = steps.fsync ? steps.fsync(fd) : ::fsync(fd);
  return r == 0 ? FileResult{} : FileResult::from_errno(errno, kDiskWriteError);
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
// permissions (no more than `options` allow).
FileResult open_replacement(const std::string& path, const ReplacementOptions& options,
                            ResolvedTarget& target, std::string& temp, int& fd) {
  if (FileResult r = target.resolve(path, options.make_directories); !r.ok()) return r;

  struct stat old;
  const int dir = target.dir_fd();
  const char* name = target.name().c_str();
  const bool replacing = ::fstatat(dir, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing &&
      (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::faccessat(dir, name, W_OK, 0) != 0))
    return FileResult::dos(kAccessDenied);

  remove_stale_temporaries(dir, target.name());

  const mode_t most = options.mode_at_most & 07777;
  if (FileResult r = create_temporary(target, replacing, 0666 & most, temp, fd); !r.ok()) return r;
  if (replacing && ::fchmod(fd, old.st_mode & 07777 & most) != 0) {
    const FileResult r = FileResult::from_errno(errno, kAccessDenied);
    ::close(fd);
    if (!temp.empty()) ::unlinkat(dir, temp.c_str(), 0);
    temp.clear();
    return r;
  }
  return {};
}

// The temporary file is written, flushed and closed (`result` says how that went):
// renamed over the target, or removed after a failure. Once renamed the save has
// succeeded.
FileResult settle_replacement(const SafeWriteSteps& steps, const ResolvedTarget& target,
                              const std::string& temp, FileResult result) {
  const int dir = target.dir_fd();
  if (result.ok() && ::renameat(dir, temp.c_str(), dir, target.name().c_str()) != 0) {
    result = FileResult::from_errno(errno, kDiskWriteError);
  }
  if (!result.ok()) {
    ::unlinkat(dir, temp.c_str(), 0);
    return result;
  }
  flush_directory(steps, target);
  return {};
}

// A close that fails (but for a signal) fails the write: the data may not have reached the file.
FileResult closed(int close_result, FileResult result) {
  if (close_result != 0 && result.ok() && errno != EINTR) {
    return FileResult::from_errno(errno, kDiskWriteError);
  }
  return result;
}

}  // namespace

int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes,
                      const SafeWriteSteps& steps) {
  const std::string path = dos.host_path(name);
  if (path.empty()) return kPathNotFound;  // a drive that does not exist
  ResolvedTarget target;
  std::string temp;
  int fd = -1;
  if (FileResult r = open_replacement(path, {}, target, temp, fd); !r.ok()) return r.error;
  FileResult result = write_all(steps, fd, bytes);
  if (result.ok()) result = flush(steps, fd);
  if (result.ok() && temp.empty()) result = name_unnamed(target, fd, temp);
  return settle_replacement(steps, target, temp, closed(::close(fd), std::move(result))).error;
}

FileResult SafeReplacement::begin(const std::string& target, const ReplacementOptions& options) {
  abandon();
  int fd = -1;
  if (FileResult r = open_replacement(target, options, target_, temp_, fd); !r.ok()) {
    target_.close();
    return r;
  }
  unnamed_ = temp_.empty();
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const FileResult r = FileResult::from_errno(errno, kTooManyOpenFiles);
    ::close(fd);
    abandon();
    return r;
  }
  return {};
}

FileResult SafeReplacement::commit() {
  if (file_ == nullptr) return FileResult::dos(kFileNotOpen);
  errno = 0;
  FileResult result;
  if (std::fflush(file_) != 0 || std::ferror(file_))
    result = errno != 0 ? FileResult::from_errno(errno, kDiskWriteError)
                        : FileResult::dos(kDiskWriteError);
  if (result.ok()) result = flush(SafeWriteSteps{}, ::fileno(file_));
  if (result.ok() && unnamed_) result = name_unnamed(target_, ::fileno(file_), temp_);
  result = closed(std::fclose(file_), std::move(result));
  file_ = nullptr;
  if (!temp_.empty() || !result.ok())
    result = settle_replacement(SafeWriteSteps{}, target_, temp_, std::move(result));
  temp_.clear();
  target_.close();
  return result;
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
