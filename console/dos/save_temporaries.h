// The temporary files of a safe replacement: the name each save gives its own, which
// carries the id of the process writing it, and the clearing of those that a save
// killed part-way (kill -9, a power cut) left behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tincta {

// A save takes well under a second, so a temporary file this old belongs to no save in
// progress, whatever process id its name carries (the id may have been reused).
inline constexpr std::chrono::seconds kStaleTemporaryAge{5 * 60};

// ".NAME.<pid>.<n>.tmp", the hidden name beside NAME (`base`) that a save writes first.
std::string temporary_name(std::string_view base, pid_t pid, std::uint64_t n);

// The process id in `entry` when it is one of `base`'s temporary names; nullopt for
// every other name.
std::optional<pid_t> temporary_owner(std::string_view base, std::string_view entry);

// Removes from the directory `dir` the temporary files of `base` that no save owns any
// more: regular files of the running user whose process has ended, or which are older
// than kStaleTemporaryAge. Links, directories, other users' files and every other name
// stay. Best effort: what cannot be read or removed is left as it is. Process ids are
// this system's: in a directory shared with another machine, a save running there at the
// same moment can lose its temporary file, and that save then fails with its old file
// whole; nothing is lost.
void remove_stale_temporaries(const std::string& dir, std::string_view base);
// The same in the directory open as `dir_fd` (which may be an O_PATH descriptor).
void remove_stale_temporaries(int dir_fd, std::string_view base);

}  // namespace tincta
