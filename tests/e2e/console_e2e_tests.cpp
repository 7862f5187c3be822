// The console on a real pseudo-terminal, read back through a terminal emulator: inline
// start, colours cell by cell, a window scroll, keys through the real decoder, Ctrl-Break
// by key and by signal, the terminal given back on every way out, sizes, and output or
// input that is not a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/terminal_given_back.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tincta::e2e {
namespace {

const std::string kDemo = CONSOLE_DEMO_PATH;

// The scene becomes the program's first argument. The demo runs its tour for a name it does not
// know, so a misspelt scene shows up as missing text, not as an error.
ProgramSpec Demo(std::string scene) {
  ProgramSpec spec;
  spec.argv = {kDemo, std::move(scene)};
  return spec;
}

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "shell line " + std::to_string(i) + "\r\n";
  return s;
}

// The "wait" scene has reached its key read once the cursor stands below "waiting" (a
// Ctrl-Break that comes earlier breaks the line off before its end, as it should).
bool wait_for_key_read(PtySession& s) {
  // The cursor is a (column, row) pair, so {0, 1} is the start of the second row. The Ctrl-Break
  // tests rely on this when they look for "^C" alone on row 1.
  return s.wait_until([](const TerminalEmulator& t) {
    return t.row_text(0) == "waiting" && t.cursor() == std::pair{0, 1};
  });
}

using TempDir = test_support::TempDir;
using test_support::read_file;

TEST(ConsoleOnATerminal, StartsInlineAndLeavesTheEarlierScreenAndItsLastPageStanding) {
  ProgramSpec spec = Demo("inline");
  // Three shell lines and the prompt fill rows 0 to 3, so an inline start has to print on row 4
  // and leave the cursor on row 5.
  spec.before = Lines(3) + "$ console_demo inline\r\n";
  PtySession s(spec);
  ASSERT_TRUE(s.wait_for_text("inline start")) << s.screen().dump();
  EXPECT_EQ(s.row(0), "shell line 0");
  EXPECT_EQ(s.row(3), "$ console_demo inline");
  EXPECT_EQ(s.row(4), "inline start: the earlier lines stay");
  EXPECT_EQ(s.cell(0, 4).fg, kDefaultColour) << "plain output in the terminal's colours";
  EXPECT_EQ(s.cell(0, 4).bg, kDefaultColour);
  s.send("x");
  const auto status = s.wait_exit();
  ASSERT_TRUE(status);
  // The first member is true for an ordinary exit and the second is then the exit code. For a
  // process ended by a signal the tests compare with false and the signal's number.
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  EXPECT_EQ(s.row(2), "shell line 2");
  EXPECT_EQ(s.row(4), "inline start: the earlier lines stay");
  EXPECT_EQ(s.screen().cursor(), (std::pair{0, 5})) << "the cursor stays after the output";
  expect_terminal_given_back(s);
}

TEST(ConsoleOnATerminal, ShowsEveryAttributeCellByCell) {
  for (const bool truecolour : {false, true}) {
    ProgramSpec spec = Demo("colours");
    if (truecolour) spec.env = pinned_environment({"COLORTERM=truecolor"});
    PtySession s(spec);
    ASSERT_TRUE(s.wait_for_text("done")) << s.screen().dump();
    for (int attr = 0; attr < 256; ++attr) {
      // The scene writes one character per attribute from the top left, wrapping at 80 columns.
      // Attribute 180 (0xB4) is therefore at column 20 of row 2, shows 'Y' and has foreground 4,
      // background 3 and blink.
      const EmulatedCell c = s.cell(attr % 80, attr / 80);
      SCOPED_TRACE("attribute " + std::to_string(attr) + (truecolour ? " in 24-bit colour" : ""));
      EXPECT_EQ(c.glyph, std::string(1, static_cast<char>('A' + attr % 26)));
      EXPECT_EQ(c.fg, attr & 15);
      EXPECT_EQ(c.bg, (attr >> 4) & 7);
      EXPECT_EQ(c.blink, (attr & 128) != 0);
      // Foregrounds 8 to 15 must arrive as bright colours of their own, not as a dark colour made
      // bold.
      EXPECT_FALSE(c.bold);
    }
    s.send("x");
    EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
  }
}

TEST(ConsoleOnATerminal, ScrollsTheWindowAndLeavesRow25Alone) {
  struct Size {
    int cols, rows;
  };
  for (const Size size : {Size{80, 25}, Size{100, 30}, Size{80, 24}}) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    ProgramSpec spec = Demo("scroll");
    spec.cols = size.cols;
    spec.rows = size.rows;
    std::string wide;
    // Fills all rows but the last with '#' and leaves the cursor on the last one, so the block has
    // to make its own room. A '#' left over beside or below the text would fail the whole-row
    // comparisons.
    for (int i = 0; i < size.rows - 1; ++i) wide += std::string(size.cols, '#') + "\r\n";
    spec.before = wide;
    PtySession s(spec);
    ASSERT_TRUE(s.wait_for_text("end")) << s.screen().dump();
    // The block's bottom on the terminal's last row.
    const int top = size.rows - 25;
    // On 24 rows top is -1 and the block's first row is off the screen, so the check starts at y =
    // 1.
    for (int y = std::max(0, -top); y < 23; ++y) {
      const std::string want = "line " + std::to_string(y + 18) + " of the scrolling window";
      EXPECT_EQ(s.row(top + y), want) << s.screen().dump();
      EXPECT_EQ(s.cell(0, top + y).fg, 1 + (y + 18) % 15);
    }
    EXPECT_EQ(s.row(top + 23), "end");
    EXPECT_EQ(s.row(top + 24), " console_demo | scroll");
    EXPECT_EQ(s.cell(79, top + 24).bg, 4);
    EXPECT_EQ(s.cell(1, top + 24).fg, 14);
    s.send("x");
    EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
    expect_terminal_given_back(s);
    // Ending moves the screen up by one row: the status line goes from the last row to the one
    // above it, and the cursor gets the freed row.
    EXPECT_EQ(s.row(size.rows - 2), " console_demo | scroll") << "the shell goes on below";
    EXPECT_EQ(s.screen().cursor(), (std::pair{0, size.rows - 1}));
  }
}

TEST(ConsoleOnATerminal, ReadsKeysThroughTheDecoder) {
  PtySession s(Demo("keys"));
  ASSERT_TRUE(s.wait_for_text("ready"));
  // A leading 0 marks an extended key, whose second code the scene reads with another ReadKey. The
  // NUL key is built with a count because a string made from "\0" would be empty.
  const struct {
    std::string bytes;
    std::string shown;
  } keys[] = {
      {"\x1b[A", "key 0 72"},   {"\x1bOP", "key 0 59"},
      {"\x1b[20~", "key 0 67"}, {"\x1b[18;3~", "key 0 110"},
      {"\x1bx", "key 0 45"},    {"\x03", "key 3"},
      {"\x7f", "key 8"},        {"\xc3\xa9", "key 130"},
      {"\x1b", "key 27"},       {std::string(1, '\0'), "key 0 3"},
  };
  int row = 1;
  for (const auto& key : keys) {
    s.send(key.bytes);
    // Each key must be shown before the next is sent. Otherwise the lone ESC could be taken
    // together with the byte after it, just as ESC x is read as one key here.
    ASSERT_TRUE(s.wait_until([&](const TerminalEmulator& t) {
      return t.row_text(row) == key.shown;
    })) << "expected "
        << key.shown << "\n"
        << s.screen().dump();
    ++row;
  }
  s.send("q");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
}

TEST(ConsoleOnATerminal, CtrlBackslashIsCtrlBreak) {
  PtySession s(Demo("wait"));
  ASSERT_TRUE(wait_for_key_read(s)) << s.screen().dump();
  s.send("\x1c");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
  EXPECT_EQ(s.row(1), "^C");
  expect_terminal_given_back(s);
}

TEST(ConsoleOnATerminal, CtrlBackslashTypedWhileOutputRunsEndsItAtTheNextWrite) {
  PtySession s(Demo("flood"));
  ASSERT_TRUE(s.wait_for_text("flooding"));
  s.send("\x1c");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
  // At the next write, wherever the output had got to.
  const std::string last = s.row(s.screen().cursor().second - 1);
  // The break can fall in the middle of a line, so "^C" may follow part of the flood's text. Only
  // the last two characters of the row above the cursor are compared.
  EXPECT_EQ(last.substr(last.size() - 2), "^C") << s.screen().dump();
  expect_terminal_given_back(s);
}

TEST(ConsoleOnATerminal, SignalsFromOutsideAreCtrlBreakAndGiveTheTerminalBack) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(sig));
    PtySession s(Demo("wait"));
    ASSERT_TRUE(wait_for_key_read(s)) << s.screen().dump();
    EXPECT_NE(s.settings(), s.settings_before()) << "raw mode while running";
    s.signal(sig);
    // These four signals are turned into an ordinary exit with 255. Other fatal signals, tested
    // further down, still end the process as signals.
    EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
    EXPECT_EQ(s.row(1), "^C");
    expect_terminal_given_back(s);
  }
}

TEST(ConsoleOnATerminal, EndsQuietlyWith255WhenTheTerminalHangsUp) {
  PtySession s(Demo("wait"));
  ASSERT_TRUE(wait_for_key_read(s)) << s.screen().dump();
  // With the terminal gone there is no screen or setting left to compare, so the exit status is
  // all that is checked.
  s.hang_up();
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
}

TEST(ConsoleOnATerminal, EndsWith255AtTheFirstWriteAfterAHangUpThatSentNoSignal) {
  const struct {
    const char* name;
    // In both ways no SIGHUP ends the program: either the terminal is not its controlling one, or
    // the signal is ignored. As the scene reads no key, the failing write is what has to stop it.
    bool controlling;
    std::vector<int> ignored;
  } ways[] = {
      {"not the controlling terminal", false, {}},
      {"SIGHUP ignored", true, {SIGHUP}},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ProgramSpec spec = Demo("flood");  // writes without end and reads no key
    spec.terminal_controls = way.controlling;
    spec.ignored_signals = way.ignored;
    PtySession s(spec);
    ASSERT_TRUE(s.wait_for_text("flooding"));
    s.hang_up();
    EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
  }
}

TEST(ConsoleOnATerminal, GivesTheTerminalBackBeforeACrashEndsIt) {
  for (const int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(sig));
    ProgramSpec spec = Demo("scroll");
    // A sanitizer's own report of the crash would scroll the screen.
    spec.env = pinned_environment({"ASAN_OPTIONS=handle_segv=0"});
    PtySession s(spec);
    ASSERT_TRUE(s.wait_for_text("end"));
    s.signal(sig);
    // The process must still die of the same signal after restoring the terminal, so that its
    // parent sees the crash and not an exit code.
    EXPECT_EQ(s.wait_exit(), (ExitStatus{false, sig}));
    EXPECT_EQ(s.row(23), " console_demo | scroll") << "the screen stays: " << s.screen().dump();
    EXPECT_EQ(s.screen().cursor(), (std::pair{0, 24})) << "below the block";
    expect_terminal_given_back(s);
  }
}

TEST(ConsoleOnATerminal, GivesTheTerminalBackBeforeAnyUnhandledSignalEndsIt) {
  // Every signal whose default action ends the process, a real-time one included.
  for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL,
                        SIGSYS, SIGTRAP, SIGRTMIN}) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(sig));
    PtySession s(Demo("scroll"));
    ASSERT_TRUE(s.wait_for_text("end"));
    // Shows that there was something to restore; without it the check at the end could pass for a
    // program that never changed the settings.
    EXPECT_NE(s.settings(), s.settings_before()) << "raw mode while running";
    s.signal(sig);
    EXPECT_EQ(s.wait_exit(), (ExitStatus{false, sig}));
    EXPECT_EQ(s.row(23), " console_demo | scroll") << "the screen stays: " << s.screen().dump();
    EXPECT_EQ(s.screen().cursor(), (std::pair{0, 24})) << "below the block";
    expect_terminal_given_back(s);
  }
}

TEST(ConsoleOnATerminal, LeavesSignalsIgnoredAtStartIgnored) {
  ProgramSpec spec = Demo("keys");
  spec.ignored_signals = {SIGUSR1, SIGTERM};
  PtySession s(spec);
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.signal(SIGUSR1);
  s.signal(SIGTERM);
  // Sent after both signals, so the answer "key 97" proves that the program outlived them.
  // Unignored, SIGTERM would have ended it with 255 and SIGUSR1 would have killed it.
  s.send("a");
  ASSERT_TRUE(s.wait_for_text("key 97")) << s.screen().dump();
  s.send("q");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
  expect_terminal_given_back(s);
}

TEST(ConsoleOnATerminal, RefusesATerminalSmallerThan80x23WithOneLine) {
  struct Size {
    int cols, rows;
  };
  // Each size misses one limit only: 70 columns with ample rows, and 80 columns with one row too
  // few.
  for (const Size size : {Size{70, 30}, Size{80, 22}}) {
    const std::string name = std::to_string(size.cols) + "x" + std::to_string(size.rows);
    SCOPED_TRACE(name);
    ProgramSpec spec = Demo("inline");
    spec.cols = size.cols;
    spec.rows = size.rows;
    PtySession s(spec);
    EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 1}));
    EXPECT_EQ(s.row(0), "console_demo: the terminal is " + name + "; at least 80x23 is needed");
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.settings(), s.settings_before());
  }
}

TEST(ConsoleOnATerminal, ClipsAfterShrinkingAndRepaintsAfterGrowing) {
  PtySession s(Demo("scroll"));
  ASSERT_TRUE(s.wait_for_text("end"));
  s.resize(60, 20);
  ASSERT_TRUE(s.wait_for_text("too small")) << s.screen().dump();
  // The terminal pushed the block's top rows into its scrollback; its bottom rows stay
  // where they are, down to the row above the notice.
  EXPECT_NE(s.row(19).find("too small"), std::string::npos);
  EXPECT_EQ(s.row(18), "end") << s.screen().dump();
  for (int k = 0; k < 18; ++k) {
    EXPECT_EQ(s.row(17 - k), "line " + std::to_string(40 - k) + " of the scrolling window");
  }
  s.reset_byte_count();
  s.resize(80, 25);
  ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) {
    return t.row_text(24) == " console_demo | scroll";
  })) << s.screen().dump();
  EXPECT_EQ(s.row(23), "end");
  EXPECT_EQ(s.row(5), "line 23 of the scrolling window");
  s.send("x");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
}

TEST(ConsoleOnATerminal, RefusesADumbTerminalWithOneLine) {
  ProgramSpec spec = Demo("inline");
  spec.env = pinned_environment({"TERM=dumb"});
  PtySession s(spec);
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 1}));
  // Comparing the entire output shows that no escape sequence was sent. The program prints a bare
  // line feed; the terminal's own output processing adds the carriage return.
  EXPECT_EQ(s.output(),
            "console_demo: the terminal (TERM=dumb) cannot move its cursor, which the 80x25 "
            "screen needs\r\n");
  EXPECT_EQ(s.settings(), s.settings_before());
}

TEST(ConsoleOnATerminal, InALatin1LocaleReadsTheKeysTypedInLatin1) {
  // Declared before the session so that it is destroyed after it; the directory has to exist while
  // the program uses the locale.
  TempDir locales;
  std::vector<std::string> latin1;
  const std::string why = latin1_locale(locales.path().string(), latin1);
  if (!why.empty()) GTEST_SKIP() << why;
  ProgramSpec spec = Demo("keys");
  spec.env = pinned_environment(latin1);
  spec.charset = EmulatedCharset::kLatin1;
  PtySession s(spec);
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.send("\xe9");  // é, code page 437's 130
  ASSERT_TRUE(s.wait_for_text("key 130")) << s.screen().dump();
  s.send("\xa4\xc4");  // ¤ has no code, Ä is 142
  // The two bytes are read in order, so once 142 is shown the sign before it has been handled. Its
  // key would have taken row 2 and pushed 142 to row 3.
  ASSERT_TRUE(s.wait_for_text("key 142")) << s.screen().dump();
  EXPECT_EQ(s.row(3), "") << "nothing for the sign the PC lacks";
  s.send("q");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
  expect_terminal_given_back(s);
}

TEST(ConsoleOnATerminal, ReadsKeysFromTheTerminalWhenStandardInputIsNot) {
  ProgramSpec spec = Demo("keys");
  spec.stdin_is_terminal = false;
  PtySession s(spec);
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.send("\x1b[B");
  ASSERT_TRUE(s.wait_for_text("key 0 80")) << s.screen().dump();
  s.send("q");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
  expect_terminal_given_back(s);
}

TEST(ConsoleOnATerminal, WritesAPlainStreamWhenStandardOutputIsAFile) {
  TempDir dir;
  ProgramSpec spec = Demo("stream");
  spec.stdout_path = (dir.path() / "out.txt").string();
  PtySession s(spec);
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
  // The plain line carries no SGR because the program had not chosen a colour yet. The second is
  // attribute 0x1E, reset before its line feed, and its CR LF is written as LF.
  EXPECT_EQ(read_file(spec.stdout_path), "plain line\n\x1b[93;44myellow on blue\x1b[0m\n");
  EXPECT_EQ(s.bytes_written(), 0u) << "nothing went to the terminal";
  EXPECT_EQ(s.settings(), s.settings_before());
}

TEST(ConsoleOnATerminal, ReadsKeysFromTheTerminalWhileWritingAStream) {
  TempDir dir;
  ProgramSpec spec = Demo("keys");
  spec.stdout_path = (dir.path() / "out.txt").string();
  PtySession s(spec);
  // "ready" goes to the file, so the screen cannot tell when the program is reading keys. The
  // change of the terminal's settings is the sign to wait for before typing.
  ASSERT_TRUE(s.wait_until([&](const TerminalEmulator&) {
    return s.settings() != s.settings_before();  // raw mode: keys are being read
  }));
  s.send("a");
  s.send("q");
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 0}));
  EXPECT_EQ(read_file(spec.stdout_path), "ready\nkey 97\n");
  EXPECT_EQ(s.settings(), s.settings_before());
}

TEST(ConsoleOnATerminal, TakesNoKeyboardAtAllAsCtrlBreak) {
  TempDir dir;
  ProgramSpec spec = Demo("keys");
  spec.stdout_path = (dir.path() / "out.txt").string();
  // With neither a controlling terminal nor terminal output, the first ReadKey has no keyboard to
  // read. The scene would otherwise wait for 'q' forever; it ends as a break, with "^C" written to
  // the file after "ready".
  spec.controlling_terminal = false;
  PtySession s(spec);
  EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
  EXPECT_EQ(read_file(spec.stdout_path), "ready\n^C\n");
}

}  // namespace
}  // namespace tincta::e2e
