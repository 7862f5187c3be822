// A file that comes with the sources, read by a test that needs it there: one that
// cannot be read fails the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/files.h"

namespace tincta::test_support {

// The bytes of the file `rel` of the source tree ("samples/ART.ANS").
inline std::string source_file(std::string_view rel) {
  const std::filesystem::path path = source_path(rel);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path.string();
  return read_file(path);
}

}  // namespace tincta::test_support
