// Reading DOS path forms on a host file system: a path is split into its drive, its root
// and its names (either separator), and names are matched under a host directory exactly
// first, then without regard to case, since DOS software stores names such as
// QUORVANE.DAT that the host may hold as quorvane.dat.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tincta {

struct DosPathForm {
  char drive = 0;                  // the drive letter, 0 when the path names none
  bool rooted = false;             // starts with a separator
  bool dos_rooted = false;         // starts with a backslash: the root of the (one) drive
  std::vector<std::string> names;  // empty names (doubled separators) left out
};

// The parts of `path`; nullopt when a character other than a letter stands before a colon
// in the drive position.
std::optional<DosPathForm> parse_dos_path(std::string_view path);

// Letters a-z and A-Z compared alike; every other byte as it stands.
bool names_equal_ignoring_case(std::string_view a, std::string_view b);

// True when anything (a dangling link too) stands at the host path.
bool entry_exists(const std::string& path);

// `dir` + '/' + `name`, without doubling a separator.
std::string join_path(std::string_view dir, std::string_view name);
// The directory above `dir` ("/" stays "/").
std::string parent_path(std::string_view dir);
// `dir`, then each directory above it up to and including "/".
std::vector<std::string> self_and_ancestors(std::string_view dir);

struct PathMatch {
  std::string path;         // the host path reached, with the unmatched names appended as given
  bool exists = false;      // every name matched an entry
  std::size_t matched = 0;  // how many of the names matched
};

// Walks `names` down from the host directory `base`: "." stays, ".." goes up, any other
// name takes the entry of exactly that name, else the first (in byte order) whose name
// differs only in case.
PathMatch match_names(std::string base, std::span<const std::string> names);

}  // namespace tincta
