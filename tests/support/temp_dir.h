// A fresh directory under the system's temporary directory for one test, removed with
// everything in it at the end (permissions a test took away are given back first).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tincta::test_support {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "tincta-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& root() const { return root_; }
  // The root joined with a relative path ("" is the root itself).
  std::string path(std::string_view rel) const;

  void mkdir(std::string_view rel) const;
  // Writes `bytes` as the file `rel`, making its directories.
  void write(std::string_view rel, std::string_view bytes) const;
  std::string read(std::string_view rel) const;  // empty when missing
  bool exists(std::string_view rel) const;       // a dangling link exists too
  // The names in the directory `rel` ("" is the root), sorted, so that a stray file shows.
  std::vector<std::string> entries(std::string_view rel = "") const;

 private:
  std::filesystem::path path_;
  std::string root_;
};

}  // namespace tincta::test_support
