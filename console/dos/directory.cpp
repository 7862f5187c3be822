#include "console/dos/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "console/dos/dos_error.h"
#include "console/dos/dos_path.h"

namespace tincta {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The names in `dir` but "." and "..", sorted; 0 or a DOS error number.
int sorted_names(const std::string& dir, std::vector<std::string>& names) {
  const std::unique_ptr<DIR, DirCloser> handle(::opendir(dir.c_str()));
  if (!handle) return dos_error_from_errno(errno);
  errno = 0;
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (!name.starts_with('.')) names.push_back(name);
  }
  if (errno != 0) return dos_error_from_errno(errno);
  std::sort(names.begin(), names.end());
  return kOk;
}

int walk(const std::string& dir, const std::string& prefix, std::vector<std::string>& files) {
  std::vector<std::string> names;
  if (const int err = sorted_names(dir, names); err != kOk) return err;
  for (const std::string& name : names) {
    const std::string path = join_path(dir, name);
    struct stat link;
    struct stat target;
    if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &target) != 0) continue;
    if (S_ISREG(target.st_mode)) {
      files.push_back(prefix + name);
    } else if (S_ISDIR(link.st_mode) && walk(path, prefix + name + "/", files) != kOk) {
      files.push_back(prefix + name);
    }
  }
  return kOk;
}

}  // namespace

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int list_files(const std::string& dir, std::vector<std::string>& files) {
  return walk(dir, "", files);
}

}  // namespace tincta
