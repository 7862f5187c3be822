// Helpers of the console core's tests: a console on a headless back end, and a way to
// see how (and whether) a block of code ended the program.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "console/program_exit.h"

namespace tincta::testing {

// The exit code a block ended the program with, or nullopt when it returned.
template <class F>
std::optional<int> exit_code_of(F&& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return std::nullopt;
}

// A console on a 25-row headless screen (all blanks in light grey on black).
struct HeadlessConsole {
  explicit HeadlessConsole(int rows = 25, Point cursor = {0, 0}, std::uint8_t attr = 0x07)
      : backend(rows, cursor, attr), console(backend) {}
  std::string row(int y) const { return RowTrimmed(console.screen(), y); }
  const Cell& cell(int x, int y) const { return console.screen().at(x, y); }
  std::string dump() const { return ScreenDump(console.screen()); }

  HeadlessBackend backend;
  Console console;
};

}  // namespace tincta::testing
