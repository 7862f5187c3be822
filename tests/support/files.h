// Whole files for the tests: read byte for byte, and the files that come with the
// sources (the samples, the golden screens) found in the source tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tincta::test_support {

// The bytes of the file at `path`; empty when it is missing or cannot be read.
std::string read_file(const std::filesystem::path& path);

// A file of the source tree by its path from the top ("samples/TINCTA.CFG").
std::filesystem::path source_path(std::string_view rel);

}  // namespace tincta::test_support
