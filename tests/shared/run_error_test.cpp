#include "shared/run_error.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/exit_code.h"
#include "tests/support/headless.h"

namespace tincta {
namespace {

using test_support::exit_code_of;

struct HeadlessConsole {
  HeadlessBackend backend;
  Console console{backend};
  std::string row(int y) const { return row_trimmed(console.screen(), y); }
};

TEST(RunError, ReportsTheNumberWithItsReasonAndEndsWithIt) {
  const std::pair<int, std::string> cases[] = {
      {2, "Runtime error 2: file not found"},
      {3, "Runtime error 3: path not found"},
      {15, "Runtime error 15: invalid drive number"},
      {100, "Runtime error 100: disk read error"},
      {101, "Runtime error 101: disk write error"},
      {152, "Runtime error 152: drive not ready"},
      {200, "Runtime error 200"},
  };
  for (const auto& [code, report] : cases) {
    HeadlessConsole h;
    h.console.write("partial");
    h.console.write_line_end();
    const int n = code;  // clang 14 cannot capture a structured binding
    EXPECT_EQ(exit_code_of([&] { run_error(h.console, n); }), code);
    EXPECT_EQ(h.row(1), report);
    EXPECT_EQ(h.console.screen().cursor, (Point{0, 2}));
  }
}

TEST(CheckIo, PassesZeroAndReportsEveryOtherCode) {
  HeadlessConsole h;
  EXPECT_EQ(exit_code_of([&] { check_io(h.console, 0); }), std::nullopt);
  EXPECT_EQ(h.row(0), "");
  EXPECT_EQ(exit_code_of([&] { check_io(h.console, 5); }), 5);
  EXPECT_EQ(h.row(0), "Runtime error 5: file access denied");
}

}  // namespace
}  // namespace tincta
