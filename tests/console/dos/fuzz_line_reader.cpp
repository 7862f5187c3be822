// The text-file line reader over a temporary file holding the input: every line holds
// at most 255 characters and no carriage return or Ctrl-Z, and reading ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dos/dos.h"
#include "console/dos/text_file.h"
#include "tests/support/fixed_clock.h"

namespace {

std::string make_temp_file(const std::uint8_t* data, std::size_t size) {
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tincta-fuzz-lines-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = make_temp_file(data, size);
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
  ::unlink(path.c_str());
  return 0;
}
