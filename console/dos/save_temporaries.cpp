#include "console/dos/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <limits>

namespace tincta {
namespace {

constexpr std::string_view kSuffix = ".tmp";

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A process of that id exists (EPERM: it exists and belongs to another user).
bool process_alive(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool older_than_stale_age(const struct stat& st) {
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return now.tv_sec - st.st_mtim.tv_sec > kStaleTemporaryAge.count();
}

}  // namespace

std::string temporary_name(std::string_view base, pid_t pid, std::uint64_t n) {
  std::string name = ".";
  name += base;
  name += '.';
  name += std::to_string(pid);
  name += '.';
  name += std::to_string(n);
  name += kSuffix;
  return name;
}

std::optional<pid_t> temporary_owner(std::string_view base, std::string_view entry) {
  if (entry.size() < base.size() + 2 || entry[0] != '.' || entry.substr(1, base.size()) != base ||
      entry[base.size() + 1] != '.' || !entry.ends_with(kSuffix))
    return std::nullopt;
  entry.remove_prefix(base.size() + 2);
  entry.remove_suffix(kSuffix.size());
  const std::size_t dot = entry.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view pid_text = entry.substr(0, dot);
  if (!all_digits(pid_text) || !all_digits(entry.substr(dot + 1))) return std::nullopt;
  pid_t pid = 0;
  const auto [end, err] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
  // 0 and anything out of range name no process (and 0 must never reach kill).
  if (err != std::errc() || end != pid_text.data() + pid_text.size() || pid <= 0)
    return std::nullopt;
  return pid;
}

void remove_stale_temporaries(const std::string& dir, std::string_view base) {
  const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  remove_stale_temporaries(fd, base);
  ::close(fd);
}

void remove_stale_temporaries(int dir, std::string_view base) {
  const int readable = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* listing = ::fdopendir(readable);
  if (listing == nullptr) {
    ::close(readable);
    return;
  }
  const int dir_fd = ::dirfd(listing);
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<pid_t> owner = temporary_owner(base, entry->d_name);
    if (!owner) continue;
    struct stat st;
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    if (process_alive(*owner) && !older_than_stale_age(st)) continue;
    ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(listing);
}

}  // namespace tincta
