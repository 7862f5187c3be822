// Test helpers for the DOS services: a temporary directory tree removed at the end, a
// fixed clock, and a Dos object rooted in the tree.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "console/dos.h"

namespace tincta::testing {

class FixedClock : public Clock {
 public:
  Date GetDate() override { return date; }
  Time GetTime() override { return time; }
  Date date{1993, 2, 26, 5};
  Time time{13, 5, 9, 42};
};

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tincta-dos-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
  }
  ~TempTree() {
    // Give back any permission a test took away, so that everything can be removed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink()) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(std::string_view rel) const {
    return rel.empty() ? root_ : root_ + "/" + std::string(rel);
  }
  void mkdir(std::string_view rel) const { std::filesystem::create_directories(path(rel)); }
  void write(std::string_view rel, std::string_view bytes) const {
    std::filesystem::path p = path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
  }
  std::string read(std::string_view rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(std::string_view rel) const {
    struct stat st;
    return ::lstat(path(rel).c_str(), &st) == 0;
  }

 private:
  std::string root_;
};

inline Dos MakeDos(const std::string& cwd, Clock& clock) {
  return Dos(cwd, {}, {}, clock);
}

}  // namespace tincta::testing
