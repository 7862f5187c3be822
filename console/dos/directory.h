// The files of a host directory, for a program given a folder of files to read: the
// regular files below it, found by name in sorted order at each level (a subdirectory
// in its place among the files). Names starting with '.' are passed over; a link counts
// as what it points to, but a link to a directory is not followed (no walk can loop).
#pragma once

#include <string>
#include <vector>

namespace tincta {

// True when `path` (a host path) is a directory, a link to one included.
bool is_directory(const std::string& path);

// The files under the directory `dir`, as paths relative to it with '/' between names.
// A subdirectory that cannot be read is listed itself, as a file that cannot be read.
// 0, or the DOS error number when `dir` itself cannot be read.
int list_files(const std::string& dir, std::vector<std::string>& files);

}  // namespace tincta
