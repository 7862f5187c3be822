// Whether a host path names a directory.
#pragma once

#include <string>

namespace tincta {

// True when `path` (a host path) is a directory, a link to one included.
bool is_directory(const std::string& path);

}  // namespace tincta
