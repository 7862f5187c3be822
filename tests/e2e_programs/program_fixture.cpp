#include "tests/e2e_programs/program_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace tincta::e2e {

namespace fs = std::filesystem;

std::string tincta_path() {
  return (fs::path(TINCTA_BINARY_DIR) / "Tincta").string();
}

std::string tnccfg_path() {
  return (fs::path(TINCTA_BINARY_DIR) / "TNCCFG").string();
}

fs::path samples_dir() {
  return test_support::source_path("samples");
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_config(const fs::path& dir, const SubstitutionValues& values) {
  const auto bytes = encode_tinc_rec(record_from_values(values));
  write_file(dir / "TINCTA.CFG",
             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::string> environment_with_path(const std::string& path) {
  std::vector<std::string> env;
  for (std::string& entry : pinned_environment()) {
    if (!entry.starts_with("PATH=")) env.push_back(std::move(entry));
  }
  env.push_back("PATH=" + path);
  return env;
}

void expect_terminal_given_back(PtySession& session) {
  EXPECT_EQ(session.settings(), session.settings_before());
  EXPECT_TRUE(session.screen().autowrap());
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_EQ(session.screen().scroll_region(), (std::pair{0, session.screen().rows() - 1}));
  EXPECT_TRUE(session.screen().pen_is_default());
}

}  // namespace tincta::e2e
