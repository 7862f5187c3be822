// The text-file line reader over a temporary file holding the input: every line holds
// at most 255 characters and no carriage return or Ctrl-Z, and reading ends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "console/dos/text_file.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tincta::test_support::TempDir dir("tincta-fuzz-lines");
  dir.write("INPUT.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string path = dir.path("INPUT.TXT");
  tincta::test_support::FixedClock clock;
  tincta::Dos dos("/", {}, {}, clock);
  tincta::TextFile file;
  if (file.Reset(dos, path) != 0) std::abort();
  std::string line;
  std::size_t lines = 0;
  while (!file.Eof()) {
    if (file.ReadLn(line) != 0) std::abort();
    if (line.size() > 255) std::abort();
    if (line.find('\r') != std::string::npos || line.find('\x1A') != std::string::npos)
      std::abort();
    if (++lines > size + 1) std::abort();  // every line but a last empty one eats a byte
  }
  file.Close();
  return 0;
}
