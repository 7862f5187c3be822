// A console on a headless back end, for the console's own tests.
#pragma once

#include <string>

#include "console/console.h"
#include "tests/support/exit_code.h"
#include "tests/support/headless.h"

namespace tincta::testing {

using test_support::exit_code_of;

// A console on a 25-row headless screen (all blanks in light grey on black).
struct HeadlessConsole {
  explicit HeadlessConsole(int rows = 25, Point cursor = {0, 0}, std::uint8_t attr = 0x07)
      : backend(rows, cursor, attr), console(backend) {}
  std::string row(int y) const { return row_trimmed(console.screen(), y); }
  const Cell& cell(int x, int y) const { return console.screen().at(x, y); }
  std::string dump() const { return screen_dump(console.screen()); }

  HeadlessBackend backend;
  Console console;
};

}  // namespace tincta::testing
