// The pieces of the viewer's modes that live beside its main: the screen as text on a
// plain stream, and the word on a file that needs --ansi with its name as a shell word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "batch/removed_on_signal.h"
#include "console/console.h"
#include "pictures/recorder.h"
#include "pictures/screen_text.h"
#include "tests/support/temp_dir.h"
#include "viewer/config_hint.h"
#include "viewer/escape_hint.h"
#include "viewer/shell_text.h"

namespace tincta {
namespace {

using Row = std::array<Cell, kScreenCols>;

// A row of blanks in `blank`, with `text` from column `at` in `attr`.
Row row_of(std::string_view text, std::uint8_t attr, int at = 0, std::uint8_t blank = 0x07) {
  Row row;
  row.fill(Cell{' ', blank, true, false});
  for (std::size_t i = 0; i < text.size(); ++i)
    row[static_cast<std::size_t>(at) + i] =
        Cell{static_cast<std::uint8_t>(text[i]), attr, true, false};
  return row;
}

std::string text_of(const std::vector<Row>& rows, bool ice = false) {
  std::string out;
  ScreenTextSink sink([&](std::string_view bytes) {
    out += bytes;
    return true;
  });
  sink.set_look(FileLook{.ice = ice});
  for (const Row& row : rows) sink.add_row(row.data());
  EXPECT_EQ(sink.finish(), "");
  return out;
}

TEST(ScreenText, EachRowIsALineEndingAfterWhatShowsWithItsColoursReset) {
  Row blue_tail = row_of("A", 0x07);
  for (int x = 1; x < 4; ++x) blue_tail[static_cast<std::size_t>(x)].attr = 0x10;
  const struct {
    const char* what;
    std::vector<Row> rows;
    bool ice;
    std::string text;
  } cases[] = {
      {"default colours are the reader's own", {row_of("plain text", 0x07)}, false, "plain text\n"},
      {"a blank row is an empty line", {row_of("", 0x07), row_of("x", 0x07, 3)}, false, "\n   x\n"},
      {"colours reset at the row's end",
       {row_of("Hi", 0x1E, 0), row_of("\xb0\xdb", 0x0C, 78)},
       false,
       "\x1b[93;44mHi\x1b[0m\n" + std::string(78, ' ') +
           "\x1b[91;40m\xe2\x96\x91\xe2\x96\x88\x1b[0m\n"},
      {"a coloured background shows, black does not",
       {blue_tail, row_of("B", 0x07, 0, 0x00)},
       false,
       "A\x1b[30;44m   \x1b[0m\nB\n"},
      {"blink", {row_of("!", 0x8E)}, false, "\x1b[93;40;5m!\x1b[0m\n"},
      {"ice colours: a bright background",
       {row_of("!", 0x8E), row_of("", 0x07, 0, 0x90)},
       true,
       "\x1b[93;100m!\x1b[0m\n\x1b[30;104m" + std::string(80, ' ') + "\x1b[0m\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text_of(c.rows, c.ice), c.text);
  }
}

// Paced (--baud), the program waits in real time between its rows: before each wait the
// rows that left the screen so far have gone out, not held for a block of 64 KB.
TEST(ScreenText, PacedEachRowGoesOutBeforeTheNextWait) {
  std::string out;
  ScreenTextSink sink([&](std::string_view bytes) {
    out += bytes;
    return true;
  });
  struct Waits final : Timekeeper {
    explicit Waits(const std::string& written) : seen(written) {}
    void delay(int) override { lines.push_back(std::count(seen.begin(), seen.end(), '\n')); }
    std::int64_t clock_ms() override { return 0; }
    const std::string& seen;
    std::vector<long> lines;  // the lines written at each wait
  } waits(out);
  ScreenRecorder recorder(sink, 25, nullptr, &waits);
  Console console(recorder);
  for (int line = 1; line <= 30; ++line) {
    console.write_line("line " + std::to_string(line));
    console.Delay(10);
  }
  ASSERT_EQ(waits.lines.size(), 30u);
  EXPECT_EQ(waits.lines[23], 0) << "nothing has left the screen yet";
  EXPECT_EQ(waits.lines[24], 1);
  EXPECT_EQ(waits.lines[29], 6);
  EXPECT_EQ(out.substr(0, 7), "line 1\n");
  EXPECT_EQ(recorder.finish_picture(console.screen()), "");
}

TEST(ScreenText, AFailedWriteIsReportedAtTheEnd) {
  ScreenTextSink sink([](std::string_view) { return false; });
  const Row row = row_of("x", 0x07);
  sink.add_row(row.data());
  EXPECT_NE(sink.finish(), "");
}

TEST(EscapeHint, NamesTheFileAndTheCommandThatShowsItWithin80Columns) {
  EXPECT_EQ(escape_hint("MENU.ANS"),
            "MENU.ANS holds ANSI escape sequences; Tincta --ansi MENU.ANS shows them as a\n"
            "caller would see them.\n");
  EXPECT_EQ(escape_hint("-ART.ANS"),
            "-ART.ANS holds ANSI escape sequences; Tincta --ansi -- -ART.ANS shows them as a\n"
            "caller would see them.\n");  // 80 columns
  // columns are characters: a name of 15 two-byte characters is 15 columns (17 quoted)
  std::string name;
  for (int i = 0; i < 15; ++i) name += "\xc3\xa9";
  EXPECT_EQ(escape_hint(name), "'" + name + "' holds ANSI escape sequences; Tincta --ansi '" +
                                   name + "'\nshows them as a caller would see them.\n");
  const std::string very_long(100, 'A');
  EXPECT_EQ(escape_hint(very_long), very_long + "\nholds ANSI escape sequences; Tincta --ansi\n" +
                                        very_long + "\nshows them as a caller would see them.\n");
}

TEST(EscapeHint, TheNameIsAShellWordWithoutAControlCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"menus/MAIN_1.ANS", "menus/MAIN_1.ANS"},
      {"MAIN MENU.ANS", "'MAIN MENU.ANS'"},
      {"it's;rm -rf ~", "'it'\\''s;rm -rf ~'"},
      {"$(reboot).ans", "'$(reboot).ans'"},
      {"caf\xc3\xa9.ans", "'caf\xc3\xa9.ans'"},
      {"\x1b]52;c;ZXZpbA==\x07.ans", "$'\\x1b]52;c;ZXZpbA==\\x07.ans'"},
      {"c1\xc2\x9b"
       "31m'\\.ans",
       "$'c1\\xc2\\x9b31m\\'\\\\.ans'"},
      {"latin1-\xe9.ans", "$'latin1-\\xe9.ans'"},
      {"", "''"},
  };
  for (const auto& [name, word] : cases) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(shell_word(name), word);
  }
}

// In a child process, as signal dispositions are process-wide: every signal that ends the
// program, from outside or from its own fault, removes a covered file and still ends the
// program by that signal; once the cover is gone the signal does what it did before (here:
// is ignored) and the file stays.
TEST(RemovedOnSignal, EverySignalThatEndsTheProgramRemovesTheFileAndEndsItAsBefore) {
  const int signals[] = {SIGINT,  SIGTERM, SIGQUIT, SIGUSR1, SIGPIPE,
                         SIGXFSZ, SIGALRM, SIGSEGV, SIGABRT, SIGRTMIN};
  for (const int sig : signals) {
    SCOPED_TRACE(::strsignal(sig));
    test_support::TempDir dir;
    dir.write("covered.tmp", "half a picture");
    dir.write("uncovered.tmp", "half a picture");
    dir.write("by-path.tmp", "half a picture");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGHUP, SIG_IGN);
      { const RemovedOnSignal cover(dir.path("uncovered.tmp")); }
      ::raise(SIGHUP);
      const int dir_fd = ::open(dir.root().c_str(), O_PATH | O_DIRECTORY);
      const RemovedOnSignal cover(dir_fd, "covered.tmp");
      ::close(dir_fd);  // the cover keeps its own
      const RemovedOnSignal by_path(dir.path("by-path.tmp"));
      ::raise(SIGHUP);  // ignored as it was
      ::raise(sig);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A sanitizer's handler of a fault may end the program with an exit code instead.
    if (sig != SIGSEGV && sig != SIGABRT) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(dir.exists("covered.tmp"));
    EXPECT_FALSE(dir.exists("by-path.tmp"));
    EXPECT_TRUE(dir.exists("uncovered.tmp"));
  }
}

TEST(ConfigHint, SaysWhereTheViewerLookedAndHowToGetOne) {
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"", ""},
       "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in\n"
       "the board's directory, writes one.\n"},
      {{"", "/opt/doc/examples/TINCTA.CFG"},
       "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in\n"
       "the board's directory, writes one, or copy the example\n"
       "/opt/doc/examples/TINCTA.CFG into the current directory.\n"},
      {{"/srv/bbs/TINCTA.CFG", "/opt/doc/examples/TINCTA.CFG"},
       "Tincta: /srv/bbs/TINCTA.CFG is the first TINCTA.CFG in the current directory and\n"
       "along PATH, and it cannot be opened.\n"},
      // a quoted name is not broken at its blank
      {{"", "/opt/my files/TINCTA.CFG"},
       "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in\n"
       "the board's directory, writes one, or copy the example\n"
       "'/opt/my files/TINCTA.CFG' into the current directory.\n"},
  };
  for (const auto& [given, text] : cases) {
    SCOPED_TRACE(given.first + " " + given.second);
    EXPECT_EQ(config_hint(given.first, given.second), text);
  }
}

}  // namespace
}  // namespace tincta
