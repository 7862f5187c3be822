#include "tests/support/files.h"

#include <fstream>
#include <iterator>

namespace tincta::test_support {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path source_path(std::string_view rel) {
  return std::filesystem::path(TINCTA_SOURCE_DIR) / rel;
}

}  // namespace tincta::test_support
