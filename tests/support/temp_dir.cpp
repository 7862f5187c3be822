#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace tincta::test_support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::path(std::string_view rel) const {
  return rel.empty() ? root_ : root_ + "/" + std::string(rel);
}

void TempDir::mkdir(std::string_view rel) const {
  fs::create_directories(path(rel));
}

void TempDir::write(std::string_view rel, std::string_view bytes) const {
  const fs::path file = path(rel);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(std::string_view rel) const {
  return read_file(path(rel));
}

bool TempDir::exists(std::string_view rel) const {
  struct stat st;
  return ::lstat(path(rel).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::entries(std::string_view rel) const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path(rel))) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tincta::test_support
