// Tincta end to end: the built viewer on a real pseudo-terminal, its screen read back
// through a terminal emulator cell by cell. The status line, paging answered with real
// keys, terminal replies that are no keys, a hang-up while output runs, the errors,
// TINCTA.CFG found along PATH, and the plain stream into a file and its write errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e_programs/program_fixture.h"
#include "tests/e2e_programs/viewer_run.h"

namespace tincta::e2e {
namespace {

namespace fs = std::filesystem;

// The terminal row of the block's first row (negative: in the scrollback), found by the
// status line; far above the screen when there is none.
int block_top(const TerminalEmulator& t) {
  // The search runs from the bottom row upwards, so where several files were shown the lowest
  // status line wins and the last block is the one found. With the status text on row 23 and
  // kStatusRow at 24, the top comes out as -1.
  for (int y = t.rows() - 1; y >= -t.scrollback_rows(); --y) {
    if (t.row_text(y) == kStatusText) return y - kStatusRow;
  }
  // No real block can begin here, so a caller that compares the top with an expected row fails
  // instead of matching by accident.
  return -100000;
}

// Keys as an xterm sends them.
const std::string kEnter = "\r";
const std::string kDown = "\x1b[B";
const std::string kF9 = "\x1b[20~";
// In xterm's coding 18 is F7 and the parameter 3 after the semicolon means Alt; the 20 in the line
// before is F9 without a modifier.
const std::string kAltF7 = "\x1b[18;3~";

// Rows 1-23 of the block hold the lines first..first+22 and the prompt stands on row 24.
bool prompt_after(const TerminalEmulator& t, int first, int top = 0) {
  for (int y = 0; y < 23; ++y) {
    if (t.row_text(top + y) != line_name(first + y)) return false;
  }
  return t.row_text(top + 23) == kPromptShown;
}

void expect_status_line(const PtySession& s, int top = 0) {
  EXPECT_EQ(s.row(top + kStatusRow), kStatusText);
  // Wrong cells are gathered into one string, so a single failure lists all the bad columns,
  // counted from 1, with the colours found there, instead of up to 80 separate failures.
  std::string off_colour;  // the columns that are not yellow on red
  for (int x = 0; x < 80; ++x) {
    const EmulatedCell c = s.cell(x, top + kStatusRow);
    if (c.fg != 14 || c.bg != 4) {
      off_colour += " " + std::to_string(x + 1) + ":" + colour_name(c.fg) + "/" + colour_name(c.bg);
    }
  }
  EXPECT_EQ(off_colour, "") << "columns of the status line not in yellow on red";
}

TEST(ViewerOnATerminal, ShowsTheFileInItsColoursAboveTheStatusLineAndGivesTheTerminalBack) {
  // The codes |14 and |15 set the foreground, @A is replaced by the handle, and ^6 gives white on
  // blue. The bytes \xdb and \xb1 are the full block and the medium shade in code page 437, and
  // must come back as U+2588 and U+2592.
  ViewerRun run("|14Hello, |15@A|14!\r\n^6Blue box\r\n\xdb\xb1 blocks\r\n");
  PtySession s(run.spec());
  const auto status = s.wait_exit();
  // wait_exit gives an empty result when no exit was seen, so this has to be an ASSERT: the next
  // line dereferences the status.
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));

  // The shell went on below the block, which the line feed for it moved up a row.
  const int top = block_top(s.screen());
  // The block fills all 25 rows, so the line feed after it scrolls the screen once: the block's
  // first row is now row -1 in the scrollback, its status line is on row 23 and the cursor on row
  // 24. Every later row is therefore read relative to `top`.
  EXPECT_EQ(top, -1) << s.screen().dump();
  EXPECT_EQ(s.screen().cursor(), (std::pair{0, 24}));
  EXPECT_EQ(s.row(top), "Hello, Sysop!") << s.screen().dump();
  EXPECT_EQ(s.cell(0, top).fg, 14);
  // "Hello, " takes columns 0 to 6, so column 7 is the first letter of the substituted handle and
  // shows that |15 took effect just before it.
  EXPECT_EQ(s.cell(7, top).fg, 15);
  EXPECT_EQ(s.cell(0, top).bg, 0);
  EXPECT_EQ(s.row(top + 1), "Blue box");
  EXPECT_EQ(s.cell(0, top + 1).fg, 15);
  EXPECT_EQ(s.cell(0, top + 1).bg, 1);
  EXPECT_EQ(s.row(top + 2), "\u2588\u2592 blocks");
  for (int y = 3; y < kStatusRow; ++y) EXPECT_EQ(s.row(top + y), "") << "row " << y + 1;
  expect_status_line(s, top);
  expect_terminal_given_back(s);
}

TEST(ViewerOnATerminal, PagesFortyEightLinesWithTwoPromptsAnsweredByRealKeys) {
  ViewerRun run(numbered_lines(48));
  PtySession s(run.spec());
  ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) { return prompt_after(t, 2); }))
      << s.screen().dump();
  // A zero timeout only asks whether the program has ended by now; an empty result means it is
  // still running at the prompt.
  EXPECT_FALSE(s.wait_exit(0ms)) << "the prompt waits for a key";
  expect_status_line(s);

  s.send(kEnter);
  ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) { return prompt_after(t, 26); }))
      << s.screen().dump();
  EXPECT_FALSE(s.wait_exit(0ms));

  s.send(kDown);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  const int top = block_top(s.screen());
  for (int y = 0; y < 23; ++y) EXPECT_EQ(s.row(top + y), line_name(26 + y)) << s.screen().dump();
  EXPECT_EQ(s.row(top + 23), "") << "the last prompt is erased";
  expect_status_line(s, top);
  expect_terminal_given_back(s);
}

TEST(ViewerOnATerminal, EndingKeysAtThePromptEndWithZeroAndLeaveThePromptStanding) {
  // Each key gets a fresh run and terminal, because each one ends the program. Thirty lines are
  // enough for one prompt, with six lines still unread when the key arrives.
  for (const std::string& key : {std::string("N"), std::string("n"), std::string("\x03"), kAltF7}) {
    SCOPED_TRACE("key " + ::testing::PrintToString(key));
    ViewerRun run(numbered_lines(30));
    PtySession s(run.spec());
    ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) { return prompt_after(t, 2); }))
        << s.screen().dump();
    s.send(key);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    const int top = block_top(s.screen());
    // Unlike after a key that goes on, the prompt row must still hold its text here, so the whole
    // page is compared once more at its scrolled position.
    EXPECT_TRUE(prompt_after(s.screen(), 2, top)) << s.screen().dump();
    expect_status_line(s, top);
    expect_terminal_given_back(s);
  }
}

// Several files: each shown as if the viewer ran on it alone, below the one before; N at
// a prompt ends them all. Standard input ("-") is a file like the others, the keys then
// coming from the terminal.
TEST(ViewerOnATerminal, ShowsFilesInTurnUntilNAtAPrompt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string key;
    bool second_shown;
  };
  const Case cases[] = {
      {"Enter goes on", {"SHOW.ASC", "TWO.ASC"}, kEnter, true},
      {"N ends them all", {"SHOW.ASC", "TWO.ASC"}, "N", false},
      {"Ctrl-C ends them all", {"SHOW.ASC", "TWO.ASC"}, "\x03", false},
      {"standard input first", {"-", "TWO.ASC"}, kEnter, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerRun run(numbered_lines(30));
    write_file(run.dir.path() / "TWO.ASC", "Second file\r\n");
    // This has the same 30 lines as the main file, so one wait condition fits both the named file
    // and "-" as the first argument.
    write_file(run.dir.path() / "IN.ASC", numbered_lines(30));
    ProgramSpec spec = run.spec(c.args);
    // Standard input is redirected in all the cases, so those that name no "-" also have to take
    // their key from the terminal.
    spec.stdin_path = (run.dir.path() / "IN.ASC").string();
    PtySession s(spec);
    ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) { return prompt_after(t, 2); }))
        << s.screen().dump();
    s.send(c.key);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    // The shell's line after the last block pushes its top row into the history.
    bool second = false;
    for (int y = -30; y < 25; ++y) second = second || s.row(y) == "Second file";
    EXPECT_EQ(second, c.second_shown) << s.screen().dump();
    // This holds whether or not the second file was shown: either way the last block was moved up
    // one row and its status line stands on row 23.
    EXPECT_EQ(s.row(23), kStatusText) << s.screen().dump();
    expect_terminal_given_back(s);
  }
}

TEST(ViewerOnATerminal, F9AtThePromptSwitchesPagingOffForTheRestOfTheFile) {
  ViewerRun run(numbered_lines(80));
  PtySession s(run.spec());
  ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) { return prompt_after(t, 2); }))
      << s.screen().dump();
  s.send(kF9);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  const int top = block_top(s.screen());
  for (int y = 0; y < 23; ++y) EXPECT_EQ(s.row(top + y), line_name(58 + y)) << s.screen().dump();
  EXPECT_EQ(s.row(top + 23), "");
  expect_status_line(s, top);
}

TEST(ViewerOnATerminal, TerminalRepliesAtThePromptAreNoKeys) {
  // Most of these carry letters, digits or an ESC that would count as keystrokes if the reply were
  // not consumed as one unit up to its terminator. The last one is close to a real key: xterm
  // sends CSI 1;2R for Shift-F3.
  const struct {
    const char* name;
    std::string reply;
  } replies[] = {
      {"background colour, ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"foreground colour, ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
      {"DECRQSS answer", "\x1bP1$r0m\x1b\\"},
      {"XTVERSION", "\x1bP>|xterm(390)\x1b\\"},
      {"graphics answer", "\x1b_Gi=1;OK\x1b\\"},
      {"primary device attributes", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
      {"secondary device attributes", "\x1b[>41;390;0c"},
      {"cursor position", "\x1b[12;40R"},
      {"cursor position on row 1", "\x1b[1;1R"},
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.name);
    ViewerRun run(numbered_lines(48));
    PtySession s(run.spec());
    ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) { return prompt_after(t, 2); }))
        << s.screen().dump();
    // A reply that acted as a key would show the next page before N ends the program.
    s.send(r.reply);
    s.send("N");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    EXPECT_TRUE(prompt_after(s.screen(), 2, block_top(s.screen()))) << s.screen().dump();
    expect_terminal_given_back(s);
  }
}

TEST(ViewerOnATerminal, EndsAtOnceWith255WhenTheTerminalHangsUpWhileOutputRuns) {
  // Without SIGHUP only the failing writes tell of the hang-up.
  const struct {
    const char* name;
    bool controlling;
    std::vector<int> ignored;
  } ways[] = {
      {"a terminal that is not the controlling one", false, {}},
      {"the controlling terminal with SIGHUP ignored", true, {SIGHUP}},
  };
  // Half a second after each line (@8): rendering the rest would take minutes.
  std::string file;
  // Two hundred pauses of half a second come to 100 seconds, so the program is certain to be in
  // the middle of its output when the terminal goes away.
  for (int i = 1; i <= 200; ++i) file += line_name(i) + "@8\r\n";
  ViewerRun run(file);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ProgramSpec spec = run.spec();
    // On a hang-up the kernel sends SIGHUP to the process that controls the terminal, and by
    // default that would kill it. The two cases avoid the signal in different ways, so exit code
    // 255 has to come from the program itself.
    spec.terminal_controls = way.controlling;
    spec.ignored_signals = way.ignored;
    PtySession s(spec);
    // Waiting for the first line makes sure that the hang-up falls into running output and not
    // into the start-up.
    ASSERT_TRUE(s.wait_for_text(line_name(1))) << s.screen().dump();
    s.hang_up();
    EXPECT_EQ(s.wait_exit(), (ExitStatus{true, 255}));
  }
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  bool config_present;
  std::vector<std::string> rows_after_banner;
  int exit_code;
};

TEST(ViewerOnATerminal, ReportsEachStartUpErrorBelowTheBannerWithItsExitCode) {
  // Then standard error says where the viewer looked and how to get one, in a row or two
  // (the second names the installed example, where there is one).
  const std::string kNoConfig =
      "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in";
  // The cases also fix the order of the checks: a missing argument is reported before a missing
  // TINCTA.CFG, and that before a missing file. The first two errors end with 1, the last with 2.
  const ErrorCase cases[] = {
      {"no argument",
       {},
       true,
       {"", "Usage   : Tincta FILE.ASC", "Example : Tincta MENUCMD.ASC"},
       1},
      {"no argument and no TINCTA.CFG",
       {},
       false,
       {"", "Usage   : Tincta FILE.ASC", "Example : Tincta MENUCMD.ASC"},
       1},
      {"no TINCTA.CFG", {"SHOW.ASC"}, false, {"File \"TINCTA.CFG\" Not Found", kNoConfig}, 1},
      {"no TINCTA.CFG nor file to show",
       {"NOPE.ASC"},
       false,
       {"File \"TINCTA.CFG\" Not Found", kNoConfig},
       1},
      {"no file to show", {"NOPE.ASC"}, true, {"File \"NOPE.ASC\" Not Found"}, 2},
      {"no file to show, named as typed",
       {"sub\\Nope.asc"},
       true,
       {"File \"sub\\Nope.asc\" Not Found"},
       2},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun run("Line 01\r\n");
    if (!c.config_present) fs::remove(run.dir.path() / "TINCTA.CFG");
    ProgramSpec spec = run.spec(c.args);
    spec.before = "$ Tincta\r\n";
    PtySession s(spec);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, c.exit_code}));
    // Written inline below the shell's line, like any command's output.
    const std::vector<std::string> banner = {
        "$ Tincta", "", "", "Tinctor V1.0 : A Quorvane BBS Utility",
        "View Quorvane Text Files In Color with MCI Substitution"};
    std::vector<std::string> want = banner;
    want.insert(want.end(), c.rows_after_banner.begin(), c.rows_after_banner.end());
    for (std::size_t y = 0; y < want.size(); ++y) {
      EXPECT_EQ(s.row(static_cast<int>(y)), want[y]) << s.screen().dump();
    }
    const bool hint = c.rows_after_banner.back() == kNoConfig;
    int next = static_cast<int>(want.size());
    if (hint) {
      // The length of the hint varies, so only its start and its closing full stop are checked.
      // The loop walks on to the first empty row, and `next` then points just below the message
      // for the check that nothing follows.
      EXPECT_TRUE(s.row(next).starts_with("the board's directory, writes one")) << s.row(next);
      while (next < 24 && !s.row(next).empty()) ++next;
      EXPECT_TRUE(s.row(next - 1).ends_with(".")) << s.screen().dump();
    }
    EXPECT_EQ(s.row(next), "") << s.screen().dump();
    // A file error is either a single row or the pair that ends in the hint, and rings three
    // times. The usage text has three rows, counting the empty one, and rings no bell.
    const bool file_message = c.rows_after_banner.size() == 1 || hint;
    EXPECT_EQ(std::count(s.output().begin(), s.output().end(), '\a'), file_message ? 3 : 0)
        << "the bells ring and show nothing";
    expect_terminal_given_back(s);
  }
}

TEST(ViewerOnATerminal, FindsTinctaCfgAlongPathAndPrefersTheCurrentDirectory) {
  struct Case {
    const char* name;
    bool in_cwd;
    const char* shown;
  };
  for (const Case c : {Case{"only along PATH", false, "Path Handle"},
                       Case{"in both places", true, "Local Handle"}}) {
    SCOPED_TRACE(c.name);
    ViewerRun run("@A\r\n");
    SubstitutionValues values = viewer_values();
    values.MHANDLE = "Local Handle";
    if (c.in_cwd) {
      write_config(run.dir.path(), values);
    } else {
      fs::remove(run.dir.path() / "TINCTA.CFG");
    }
    const fs::path along = run.dir.path() / "etc" / "tincta";
    fs::create_directories(along);
    // The same values are written with another handle, so the name that @A prints tells which of
    // the two configurations was read.
    values.MHANDLE = "Path Handle";
    write_config(along, values);
    ProgramSpec spec = run.spec();
    // The first PATH entry does not exist, so the search has to pass over it to reach the
    // directory that holds the configuration.
    spec.env = pinned_environment({"PATH=" + (run.dir.path() / "missing").string() + ":" +
                                   along.string() + ":/usr/bin:/bin"});
    PtySession s(spec);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    const int top = block_top(s.screen());
    EXPECT_EQ(s.row(top), c.shown) << s.screen().dump();
    expect_status_line(s, top);
  }
}

// The terminal's view of a plain stream: a terminal turns LF into CR LF on output.
void feed_as_terminal(TerminalEmulator& t, const std::string& stream) {
  // Without the added CR the emulator would start each line in the column where the one before
  // ended, and the rows could not be compared.
  std::string with_cr;
  for (const char ch : stream) {
    if (ch == '\n') with_cr += '\r';
    with_cr += ch;
  }
  t.feed(with_cr);
}

TEST(ViewerIntoAFile, WritesAPlainStreamOfColoursAndUtf8WithoutPagingOrScreenControl) {
  std::string file = "|14Hello, |15@A|14!\r\n^6Blue box\r\n\xdb\xb1 blocks@7@8@9\r\n";
  file += numbered_lines(30);
  ViewerRun run(file);
  ProgramSpec spec = run.spec();
  const fs::path out = run.dir.path() / "show.ans";
  spec.stdout_path = out.string();
  PtySession s(spec);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  EXPECT_EQ(s.bytes_written(), 0u) << "nothing on the terminal: " << s.screen().dump();

  const std::string stream = read_file(out);
  EXPECT_EQ(stream.find('\r'), std::string::npos) << "LF line ends";
  // Three lines written out above plus 30 numbered ones.
  EXPECT_EQ(std::count(stream.begin(), stream.end(), '\n'), 33);
  EXPECT_NE(stream.find("\xe2\x96\x88\xe2\x96\x92 blocks"), std::string::npos) << "UTF-8 glyphs";
  // Only SGR: no cursor movement, erasing, scroll region or mode changes.
  const std::regex control("\x1b\\[[0-9;?]*[^0-9;?m]");
  EXPECT_FALSE(std::regex_search(stream, control)) << stream;
  EXPECT_FALSE(std::regex_search(stream, std::regex("\x1b([^\\[]|$)")))
      << "every escape starts a control sequence";
  EXPECT_EQ(stream.find("More"), std::string::npos) << "no prompt";
  EXPECT_EQ(stream.find("Tinct"), std::string::npos) << "no banner, no status line";

  // Forty rows hold all 33 lines without scrolling, so a row number is the line's index in the
  // file and numbered line i stands on row 2 + i.
  TerminalEmulator t(80, 40);
  feed_as_terminal(t, stream);
  EXPECT_EQ(t.row_text(0), "Hello, Sysop!") << t.dump();
  EXPECT_EQ(t.cell(0, 0).fg, 14);
  EXPECT_EQ(t.cell(7, 0).fg, 15);
  EXPECT_EQ(t.row_text(1), "Blue box");
  EXPECT_EQ(t.cell(0, 1).fg, 15);
  EXPECT_EQ(t.cell(0, 1).bg, 1);
  EXPECT_EQ(t.row_text(2), "\u2588\u2592 blocks");
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(t.row_text(2 + i), line_name(i)) << t.dump();
  EXPECT_TRUE(t.pen_is_default()) << "the stream ends in the terminal's own colours";
}

TEST(ViewerIntoAFile, ReportsAMissingFileOnTheTerminalAndWritesNothing) {
  ViewerRun run("Line 01\r\n");
  ProgramSpec spec = run.spec({"NOPE.ASC"});
  const fs::path out = run.dir.path() / "show.ans";
  spec.stdout_path = out.string();
  PtySession s(spec);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 2}));
  // The program has already ended, so its message must be there without further waiting.
  EXPECT_TRUE(s.wait_for_text("File \"NOPE.ASC\" Not Found", 0ms)) << s.screen().dump();
  EXPECT_EQ(read_file(out), "");
}

TEST(ViewerIntoAFile, EndsAtTheFirstFailedWriteWithTheRunTimeErrorReport) {
  enum class Out { kFullDisk, kClosed, kPipeWithoutReader };
  struct Case {
    const char* name;
    int lines;
    Out out;
    bool sigpipe_ignored;
    // The first member is true for a normal exit, with the exit code in the second, and false for
    // an end by a signal, with the signal's number.
    ExitStatus status;
    std::string report;  // on standard error, the terminal
  };
  const std::string full = "Runtime error 101: disk write error";
  const std::string closed = "Runtime error 6: invalid file handle";
  const Case cases[] = {
      {"a full disk, in the last bytes", 30, Out::kFullDisk, false, {true, 101}, full},
      {"a full disk, while output runs", 20000, Out::kFullDisk, false, {true, 101}, full},
      {"standard output closed", 20000, Out::kClosed, false, {true, 6}, closed},
      {"a reader gone, SIGPIPE ignored", 20000, Out::kPipeWithoutReader, true, {true, 6}, closed},
      {"a reader gone: SIGPIPE", 20000, Out::kPipeWithoutReader, false, {false, SIGPIPE}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun run(numbered_lines(c.lines));
    ProgramSpec spec = run.spec();
    // Linux fails every write to this device with "no space left", so a full disk can be tested
    // without filling one.
    if (c.out == Out::kFullDisk) spec.stdout_path = "/dev/full";
    spec.stdout_closed = c.out == Out::kClosed;
    if (c.sigpipe_ignored) spec.ignored_signals = {SIGPIPE};
    int pipe_fds[2] = {-1, -1};
    if (c.out == Out::kPipeWithoutReader) {
      // The read end is closed before the program starts, so writing to the pipe raises SIGPIPE,
      // or fails with EPIPE where that signal is ignored. Were it left open, the writes would fill
      // the pipe and then block. O_CLOEXEC keeps these descriptors from leaking into a program
      // that is executed.
      ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
      ::close(pipe_fds[0]);
      spec.stdout_fd = pipe_fds[1];
    }
    PtySession s(spec);
    // The test's own copy of the write end is closed once the session has been set up with it; the
    // other cases still hold -1 here and skip this.
    if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
    EXPECT_EQ(s.wait_exit(), c.status) << s.screen().dump();
    EXPECT_EQ(s.row(0), c.report) << s.screen().dump();
    EXPECT_EQ(s.row(1), "") << "one report";
    // The terminal's settings must be the same as before the run, even where a signal ended the
    // program and it had no chance to restore them.
    EXPECT_EQ(s.settings(), s.settings_before());
  }
}

}  // namespace
}  // namespace tincta::e2e
