#include "console/dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>

namespace tincta {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The entry of `dir` called `name` but for case; the first in byte order where several
// are, so that the same tree always resolves the same way.
std::optional<std::string> find_ignoring_case(const std::string& dir, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d.get())) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (names_equal_ignoring_case(entry, name) && (!best || entry < *best))
      best = std::string(entry);
  }
  return best;
}

}  // namespace

bool entry_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<DosPathForm> parse_dos_path(std::string_view path) {
  DosPathForm form;
  if (path.size() >= 2 && path[1] == ':') {
    if (!is_ascii_letter(path[0])) return std::nullopt;
    form.drive = fold(path[0]);
    path.remove_prefix(2);
  }
  if (!path.empty() && is_separator(path[0])) {
    form.rooted = true;
    form.dos_rooted = path[0] == '\\';
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (end > start) form.names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return form;
}

bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string parent_path(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  std::size_t slash = dir.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(dir.substr(0, slash));
}

std::vector<std::string> self_and_ancestors(std::string_view dir) {
  std::vector<std::string> out;
  std::string cur(dir);
  while (true) {
    out.push_back(cur);
    std::string up = parent_path(cur);
    if (up == cur || up == ".") break;
    cur = std::move(up);
  }
  return out;
}

PathMatch match_names(std::string base, std::span<const std::string> names) {
  PathMatch m;
  m.path = std::move(base);
  bool lost = false;  // once a name has no entry, the rest are appended as they stand
  for (const std::string& name : names) {
    if (name == ".") {
      if (!lost) ++m.matched;
      continue;
    }
    if (name == "..") {
      m.path = parent_path(m.path);
      if (!lost) ++m.matched;
      continue;
    }
    std::string exact = join_path(m.path, name);
    if (!lost && entry_exists(exact)) {
      m.path = std::move(exact);
      ++m.matched;
      continue;
    }
    if (!lost) {
      if (auto other = find_ignoring_case(m.path, name)) {
        m.path = join_path(m.path, *other);
        ++m.matched;
        continue;
      }
      lost = true;
    }
    m.path = std::move(exact);
  }
  m.exists = !lost;
  return m;
}

}  // namespace tincta
