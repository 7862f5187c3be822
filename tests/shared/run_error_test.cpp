/*
 * Drives run_error and check_io to their exit and compares both the exit code and the text left
 * behind. exit_code_of runs the call and hands back the code, or nullopt when the call simply
 * returned, so the console can be inspected after the program would have ended. The cases cover
 * the report's wording, the row it starts on, scrolling at the bottom and output to a stream.
 * check_io is the gate in front: zero passes and another code takes the run_error path.
 */
#include "shared/run_error.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/exit_code.h"
#include "tests/support/headless.h"

namespace tincta {
namespace {

using test_support::exit_code_of;

// The backend is declared first because the console is built on it; members are constructed in
// this order and destroyed in reverse.
struct HeadlessConsole {
  HeadlessBackend backend;
  Console console{backend};
  std::string row(int y) const { return row_trimmed(console.screen(), y); }
};

// A number without a known reason, 200 here, is reported bare, with no colon. The cursor ends on
// row 2: "partial" is on row 0, the report on row 1, and the report ends its own line.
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

// The path goes in brackets whether or not there is a reason, and an empty path adds no brackets.
TEST(RunError, NamesThePathConcernedAfterTheReason) {
  const struct {
    int code;
    const char* path;
    const char* report;
  } cases[] = {
      {3, "C:\\BBS\\DATA", "Runtime error 3: path not found (C:\\BBS\\DATA)"},
      {5, "/home/sysop/TINCTA.CFG", "Runtime error 5: file access denied (/home/sysop/TINCTA.CFG)"},
      {200, "X", "Runtime error 200 (X)"},
      {3, "", "Runtime error 3: path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    HeadlessConsole h;
    EXPECT_EQ(exit_code_of([&] { run_error(h.console, c.code, c.path); }), c.code);
    EXPECT_EQ(h.row(0), c.report);
  }
}

// A report written behind a prompt would read as the prompt's answer.
TEST(RunError, StartsOnARowOfItsOwn) {
  // What decides is the cursor's column within the window, not what the row holds. After a lone
  // carriage return the report overwrites row 0, and its 35 characters cover "overwritten"
  // completely. With the left edge at 11 the cursor is at screen column 10 after a line end, yet
  // that is the window's first column, so no further break is due.
  const struct {
    const char* what;
    const char* before;  // written first
    int window_left;     // 1-based left edge of the window
    int report_row;      // 0-based screen row of the report
    int blank_row;       // a row that must stay empty, or -1
  } cases[] = {
      {"behind a prompt", "Enter selection (A-O), [Q]uit : ", 1, 1, -1},
      {"after a line end", "line\r\n", 1, 1, 2},
      {"after a carriage return alone", "overwritten\r", 1, 0, 1},
      {"at the left edge of a narrower window", "\r\n", 11, 1, 2},
      {"in a narrower window behind text", "text", 11, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessConsole h;
    h.console.Window(c.window_left, 1, 80, 25);
    h.console.write(c.before);
    EXPECT_EQ(exit_code_of([&] { run_error(h.console, 5); }), 5);
    const std::string report = "Runtime error 5: file access denied";
    // The row is read across the whole screen, so a window starting at column 11 puts ten blanks
    // before the report.
    EXPECT_EQ(h.row(c.report_row), std::string(c.window_left - 1, ' ') + report)
        << screen_dump(h.console.screen());
    if (c.blank_row >= 0) {
      EXPECT_EQ(h.row(c.blank_row), "");
    }
  }
}

// The prompt starts on row 24, counted from 0. The break before the report lifts it to 23, and the
// break after the report lifts both by one, to 22 and 23.
TEST(RunError, OnTheBottomRowScrollsThePromptUpAndKeepsIt) {
  HeadlessConsole h;
  h.console.GotoXY(1, 25);
  h.console.write("Node Number : ");
  EXPECT_EQ(exit_code_of([&] { run_error(h.console, 106); }), 106);
  // The report's own line end scrolls once more.
  EXPECT_EQ(h.row(22), "Node Number :");
  EXPECT_EQ(h.row(23), "Runtime error 106: invalid numeric format");
  EXPECT_EQ(h.row(24), "");
}

// A stream has no screen to show a column, but the rule holds: "part" gets a CR LF before the
// report, while an empty stream or a finished line gets none.
TEST(RunError, OnAStreamStartsALineOfItsOwn) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Runtime error 100: disk read error (TINCTA.CFG)\r\n"},
      {"whole line\r\n", "whole line\r\nRuntime error 100: disk read error (TINCTA.CFG)\r\n"},
      {"part", "part\r\nRuntime error 100: disk read error (TINCTA.CFG)\r\n"},
  };
  for (const auto& [before, streamed] : cases) {
    SCOPED_TRACE(before);
    HeadlessBackend backend{HeadlessBackend::Stream{}};
    Console console(backend);
    console.write(before);
    EXPECT_EQ(exit_code_of([&] { run_error(console, 100, "TINCTA.CFG"); }), 100);
    EXPECT_EQ(backend.streamed(), streamed);
  }
}

// One console serves throughout, so the second report lands on row 1, directly below the first,
// with no blank row between.
TEST(CheckIo, PassesZeroAndReportsEveryOtherCode) {
  HeadlessConsole h;
  EXPECT_EQ(exit_code_of([&] { check_io(h.console, 0); }), std::nullopt);
  EXPECT_EQ(exit_code_of([&] { check_io(h.console, 0, "C:\\BBS"); }), std::nullopt);
  EXPECT_EQ(h.row(0), "");
  EXPECT_EQ(exit_code_of([&] { check_io(h.console, 5); }), 5);
  EXPECT_EQ(h.row(0), "Runtime error 5: file access denied");
  EXPECT_EQ(exit_code_of([&] { check_io(h.console, 3, "C:\\BBS"); }), 3);
  EXPECT_EQ(h.row(1), "Runtime error 3: path not found (C:\\BBS)");
}

}  // namespace
}  // namespace tincta
