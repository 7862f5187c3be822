// A chain of directories with long names, deeper than a path may be long (PATH_MAX), a
// file "f" at every level but the last; made and removed through directory descriptors,
// since no path reaches its bottom.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace tincta::test_support {

class DeepChain {
 public:
  static constexpr int kLevels = 48;

  DeepChain(const std::string& top, std::string_view text) {
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < kLevels && fd >= 0; ++i) {
      fds_.push_back(fd);
      write_file(fd, text);
      ::mkdirat(fd, name(i).c_str(), 0700);
      fd = ::openat(fd, name(i).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd >= 0) fds_.push_back(fd);
  }
  ~DeepChain() {
    for (int i = static_cast<int>(fds_.size()) - 1; i >= 0; --i) {
      ::unlinkat(fds_[i], "f", 0);
      if (i < kLevels) ::unlinkat(fds_[i], name(i).c_str(), AT_REMOVEDIR);
      ::close(fds_[i]);
    }
  }
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  bool built() const { return fds_.size() == kLevels + 1; }
  static std::string name(int level) { return std::string(200, 'd') + std::to_string(level); }

 private:
  static void write_file(int dir, std::string_view text) {
    const int f = ::openat(dir, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (f < 0) return;
    if (::write(f, text.data(), text.size()) < 0) {
    }
    ::close(f);
  }
  std::vector<int> fds_;
};

}  // namespace tincta::test_support
