#include "console/dos/dos.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "console/dos/directory.h"
#include "console/dos/dos_path.h"

extern char** environ;

namespace tincta {
namespace {

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::int32_t disk_free_from_bytes(std::uint64_t bytes) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(bytes > kMax ? kMax : bytes);
}

Dos::Dos(std::string cwd, std::map<std::string, std::string> env, std::vector<std::string> args,
         Clock& clock)
    : cwd_(std::move(cwd)), env_(std::move(env)), args_(std::move(args)), clock_(clock) {
  while (cwd_.size() > 1 && cwd_.back() == '/') cwd_.pop_back();
  if (cwd_.empty()) cwd_ = "/";
}

Dos Dos::from_process(int argc, char** argv, Clock& clock) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return from_process(std::move(args), clock);
}

Dos Dos::from_process(std::vector<std::string> args, Clock& clock) {
  std::string cwd = "/";
  std::string buf(PATH_MAX, '\0');
  if (::getcwd(buf.data(), buf.size()) != nullptr) cwd = buf.c_str();
  std::map<std::string, std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry = *e;
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    env.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
  }
  return Dos(std::move(cwd), std::move(env), std::move(args), clock);
}

std::string Dos::ParamStr(int i) const {
  if (i < 1 || i > ParamCount()) return {};
  return args_[static_cast<std::size_t>(i - 1)];
}

std::string Dos::GetEnv(std::string_view name) const {
  auto it = env_.find(std::string(name));
  return it == env_.end() ? std::string() : it->second;
}

Dos::Resolution Dos::resolve_on_drive(const std::vector<std::string>& names,
                                      std::string_view anchor) const {
  if (names.empty()) {
    return {drive_root_.empty() ? std::string(anchor) : drive_root_, true, true, 0};
  }
  // The drive root is the nearest directory above `anchor` that holds the whole path;
  // failing that, the root found earlier in the run.
  std::vector<std::string> roots = self_and_ancestors(anchor);
  if (!drive_root_.empty()) roots.push_back(drive_root_);
  for (const std::string& root : roots) {
    PathMatch m = match_names(root, names);
    if (m.exists) {
      if (drive_root_.empty()) drive_root_ = root;
      return {std::move(m.path), true, true, 0};
    }
  }
  // A file about to be created: the root under which its directory exists.
  std::span<const std::string> dir_names(names.data(), names.size() - 1);
  for (const std::string& root : roots) {
    PathMatch m = match_names(root, dir_names);
    if (m.exists && is_directory(m.path)) {
      return {join_path(m.path, names.back()), false, true, 0};
    }
  }
  return {match_names("/", names).path, false, true, 0};
}

Dos::Resolution Dos::resolve(std::string_view path, std::string_view anchor) const {
  if (path.empty()) return {std::string(anchor), true, false, 0};
  // A host name may itself hold a backslash or a colon; such a name, present as given,
  // wins over any DOS reading of it.
  if (path.find_first_of("\\:") != std::string_view::npos) {
    std::string literal = path[0] == '/' ? std::string(path) : join_path(anchor, path);
    if (entry_exists(literal)) return {std::move(literal), true, false, 0};
  }
  std::optional<DosPathForm> form = parse_dos_path(path);
  if (!form) return {std::string(), false, false, kInvalidDrive};
  if ((form->drive != 0 && form->rooted) || form->dos_rooted) {
    return resolve_on_drive(form->names, anchor);
  }
  PathMatch m = match_names(form->rooted ? std::string("/") : std::string(anchor), form->names);
  return {std::move(m.path), m.exists, false, 0};
}

std::string Dos::FSearch(std::string_view name, std::string_view list) const {
  if (name.empty()) return {};
  if (is_regular_file(host_path(name))) return std::string(name);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view dir = list.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    std::string found = std::string(dir);
    if (found.back() != '/' && found.back() != '\\') found += '/';
    found += name;
    if (is_regular_file(host_path(found))) return found;
  }
  return {};
}

int Dos::ChDir(std::string_view path) {
  if (path.empty()) return kOk;
  Resolution r = resolve(path, cwd_);
  if (r.error != 0) return r.error;
  if (!r.exists || !is_directory(r.path)) return kPathNotFound;
  cwd_ = std::move(r.path);
  return kOk;
}

std::string Dos::host_path(std::string_view path) const {
  if (const auto pinned = pinned_.find(path); pinned != pinned_.end()) return pinned->second;
  return resolve(path, cwd_).path;
}

std::string Dos::resolve_under(std::string_view path, std::string_view anchor) const {
  Resolution r = resolve(path, anchor);
  if (r.on_drive && !r.exists) return {};
  return r.path;
}

std::int32_t Dos::DiskFree() const {
  struct statvfs vfs;
  if (::statvfs(cwd_.c_str(), &vfs) != 0) return -1;
  const std::uint64_t blocks = vfs.f_bavail;
  const std::uint64_t size = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  if (size != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / size) {
    return disk_free_from_bytes(std::numeric_limits<std::uint64_t>::max());
  }
  return disk_free_from_bytes(blocks * size);
}

}  // namespace tincta
