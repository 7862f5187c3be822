#include "batch/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "console/dos/dos_error.h"
#include "console/dos/file_open.h"

namespace tincta {
namespace {

// Directories kept open at once on the way down; above them a walk climbs back through
// "..", checking that it reaches the directory it left. Deep trees cost no descriptors.
constexpr std::size_t kOpenLevels = 32;

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

struct Level {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  bool pseudo = false;  // on a pseudo file system
  std::string prefix;   // its path below the top, with a closing '/'
  std::vector<std::string> names;
  std::size_t next = 0;
};

// The names in the directory `fd` but those starting with '.', sorted; 0 or an errno.
// The descriptor stays open (the listing reads a duplicate).
int sorted_names(int fd, std::vector<std::string>& names) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    const int err = errno;
    ::close(copy);
    return err;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  const int err = errno;
  ::closedir(listing);
  if (err != 0) return err;
  std::sort(names.begin(), names.end());
  return 0;
}

// A level for the directory open as `fd`, which it holds from now on; 0 or an errno.
int enter(int fd, std::string prefix, Level& level) {
  level.fd = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  level.dev = st.st_dev;
  level.ino = st.st_ino;
  level.pseudo = on_pseudo_file_system(fd);
  level.prefix = std::move(prefix);
  return level.pseudo ? 0 : sorted_names(fd, level.names);
}

class Walk {
 public:
  Walk(const TreeVisitor& visit, const std::vector<PassedOverDirectory>& passed_over)
      : visit_(visit), passed_over_(passed_over) {}
  ~Walk() {
    for (Level& level : levels_)
      if (level.fd >= 0) ::close(level.fd);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  int run(const std::string& top) {
    const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    top_real_ = real_path(fd);
    Level& first = levels_.emplace_back();
    ++open_;
    if (const int err = enter(fd, "", first); err != 0) return err;
    if (first.pseudo) {
      TreeEntry entry;
      passed_over(entry, kPseudoFileName);
      return 0;
    }
    while (!levels_.empty() && !stopped_) step();
    return 0;
  }

 private:
  // The next entry of the deepest level, or the end of that level.
  void step() {
    Level& level = levels_.back();
    if (level.next == level.names.size()) {
      leave();
      return;
    }
    const std::string& name = level.names[level.next++];
    const std::string path = level.prefix + name;
    TreeEntry entry;
    entry.path = path;
    entry.dir_fd = level.fd;
    entry.name = name;
    struct stat link;
    if (::fstatat(level.fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
      unreadable(entry, errno);
      return;
    }
    if (S_ISDIR(link.st_mode)) {
      for (const PassedOverDirectory& dir : passed_over_) {
        if (dir.dev == link.st_dev && dir.ino == link.st_ino) {
          entry.is_directory = true;
          passed_over(entry, dir.reason);
          return;
        }
      }
      descend(entry);
      return;
    }
    struct stat target = link;
    if (S_ISLNK(link.st_mode) && ::fstatat(level.fd, name.c_str(), &target, 0) != 0) {
      const int err = errno;
      unreadable(entry, err, err == ENOENT ? "a link to nothing" : errno_reason(err));
      return;
    }
    if (S_ISDIR(target.st_mode)) {
      passed_over(entry, "a link to a directory");
    } else if (!S_ISREG(target.st_mode)) {
      passed_over(entry, file_kind_name(target.st_mode));
    } else if (target.st_dev == level.dev ? level.pseudo
                                          : is_pseudo_file_at(level.fd, name.c_str())) {
      passed_over(entry, kPseudoFileName);
    } else if (S_ISLNK(link.st_mode) && !inside_top(level.fd, name.c_str())) {
      passed_over(entry, "a link out of the tree");
    } else {
      entry.size = static_cast<std::uint64_t>(target.st_size);
      entry.link = S_ISLNK(link.st_mode);
      say(entry);
    }
  }

  void say(const TreeEntry& entry) {
    if (!visit_(entry)) stopped_ = true;
  }
  void unreadable(TreeEntry& entry, int err) { unreadable(entry, err, errno_reason(err)); }
  void unreadable(TreeEntry& entry, int err, std::string_view reason) {
    entry.kind = TreeEntry::Kind::kUnreadable;
    entry.error = err;
    entry.reason = reason;
    say(entry);
  }
  void passed_over(TreeEntry& entry, std::string_view what) {
    entry.kind = TreeEntry::Kind::kPassedOver;
    entry.reason = what;
    say(entry);
  }

  void descend(TreeEntry& entry) {
    const int fd = ::openat(levels_.back().fd, std::string(entry.name).c_str(), kDirectoryFlags);
    if (fd < 0) {
      unreadable(entry, errno);
      return;
    }
    Level child;
    if (const int err = enter(fd, std::string(entry.path) + "/", child); err != 0) {
      ::close(fd);
      unreadable(entry, err);
      return;
    }
    if (child.pseudo) {
      ::close(fd);
      passed_over(entry, kPseudoFileName);
      return;
    }
    levels_.push_back(std::move(child));
    if (++open_ > kOpenLevels) {
      Level& oldest = levels_[levels_.size() - open_];
      ::close(oldest.fd);
      oldest.fd = -1;
      --open_;
    }
  }

  // The deepest level is done: its parent is open again if it had to be closed.
  void leave() {
    Level done = std::move(levels_.back());
    levels_.pop_back();
    if (!levels_.empty() && levels_.back().fd < 0) reopen_parent(done.fd, levels_.back());
    if (done.fd >= 0) {
      ::close(done.fd);
      --open_;
    }
  }

  void reopen_parent(int child_fd, Level& parent) {
    const int fd = ::openat(child_fd, "..", kDirectoryFlags);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == parent.dev && st.st_ino == parent.ino) {
      parent.fd = fd;
      ++open_;
      return;
    }
    // The tree was moved while it was walked: the rest of that directory cannot be reached.
    if (fd >= 0) ::close(fd);
    TreeEntry entry;
    entry.path = parent.prefix;
    parent.next = parent.names.size();
    unreadable(entry, ENOENT);
  }

  // Whether the file that the link `name` in `dir` leads to lies under the top: a link
  // out of the tree is not followed, whoever planted it. Not known (no /proc): not.
  bool inside_top(int dir, const char* name) const {
    if (top_real_.empty()) return false;
    const int fd = ::openat(dir, name, O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string real = real_path(fd);
    ::close(fd);
    return lies_below(top_real_, real);
  }

  const TreeVisitor& visit_;
  const std::vector<PassedOverDirectory>& passed_over_;
  std::string top_real_;  // the top's absolute path, links resolved
  std::vector<Level> levels_;
  std::size_t open_ = 0;  // levels with an open descriptor: always the deepest ones
  bool stopped_ = false;
};

}  // namespace

std::string real_path(int fd) {
  char buffer[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer || buffer[0] != '/') return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

bool lies_below(std::string_view top, std::string_view path) {
  if (top.empty() || path.empty()) return false;
  if (top == "/") return true;
  return path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/';
}

int walk_tree(const std::string& top, const TreeVisitor& visit,
              const std::vector<PassedOverDirectory>& passed_over) {
  Walk walk(visit, passed_over);
  return walk.run(top);
}

int open_tree_file(const TreeEntry& entry, int& fd) {
  const int err = start_tree_file(entry, fd);
  return err != kOk ? err : finish_tree_file(fd);
}

int start_tree_file(const TreeEntry& entry, int& fd) {
  // The walk has just seen a regular file there; a name that stood for the file itself
  // is not followed should a link have taken its place since.
  return start_open_at(entry.dir_fd, std::string(entry.name),
                       entry.link ? O_RDONLY : O_RDONLY | O_NOFOLLOW, 0, fd);
}

int finish_tree_file(int& fd) {
  return finish_open(fd, O_RDONLY);
}

}  // namespace tincta
