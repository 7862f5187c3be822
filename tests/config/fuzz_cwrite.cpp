// Any bytes through CWRITE on a headless console: no crash, nothing read past the string
// (the input is copied to an allocation of its exact size), the cursor always inside
// the window, and only colour codes change the attribute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/cwrite.h"
#include "console/console.h"
#include "tests/support/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tincta;
  // The first byte picks a window, so that narrow ones and scrolling are covered too.
  if (size == 0) return 0;
  const int top = 1 + data[0] % 12;
  const int left = 1 + (data[0] / 12) % 20;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  HeadlessBackend backend;
  Console console(backend);
  console.Window(left, top, 80, 25);
  CWRITE(console, text);
  const Point cursor = console.screen().cursor;
  if (cursor.x < console.WindMin().x || cursor.x > console.WindMax().x ||
      cursor.y < console.WindMin().y || cursor.y > console.WindMax().y)
    std::abort();
  if (text.find_first_of("^|") == std::string::npos && console.TextAttr() != 0x07) std::abort();
  return 0;
}
