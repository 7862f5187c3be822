/*
 * Locates the built programs and the samples, and writes test files, among them a TINCTA.CFG
 * encoded from substitution values.
 */
#include "tests/e2e_programs/program_fixture.h"

#include <fstream>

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
  // Binary mode keeps CR, LF and bytes above 0x7F as given; an existing file is emptied first.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_config(const fs::path& dir, const SubstitutionValues& values) {
  const auto bytes = encode_tinc_rec(record_from_values(values));
  write_file(dir / "TINCTA.CFG",
             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tincta::e2e
