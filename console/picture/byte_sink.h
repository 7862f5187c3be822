// Where a writer's bytes go: a file, or a string in a test.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace tincta {

// False when the bytes could not be written (the writer then stops and says so).
using ByteSink = std::function<bool(std::string_view bytes)>;

// Writes to an open file, which the caller flushes and closes.
ByteSink file_byte_sink(std::FILE* file);

}  // namespace tincta
