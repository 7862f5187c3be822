// The viewer rendering into a picture (the --png, --html and screen-as-text modes): the
// rows are the screen the viewer leaves in continuous mode on a screen, without banner,
// status line or prompts; @7 starts a fresh screen, @8 and @9 do nothing; escape
// sequences act where asked for.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pictures/recorder.h"
#include "pictures/row_sink.h"
#include "tests/support/source_file.h"
#include "tests/viewer/viewer_rig.h"
#include "viewer/driver.h"

namespace tincta {
namespace {

using test_support::source_file;
using testing_rig::record_bytes;
using Row = std::array<Cell, kScreenCols>;

struct Rows final : RowSink {
  void add_row(const Cell* cells) override {
    Row& row = rows.emplace_back();
    std::copy(cells, cells + kScreenCols, row.begin());
  }
  FileResult finish() override { return {}; }
  std::vector<Row> rows;
};

// The headless console that also keeps every row scrolling out of the window, as a tall
// terminal would show it.
struct KeepingHeadless final : HeadlessBackend, RowKeeper {
  RowKeeper* row_keeper() override { return this; }
  void row_leaving(const Cell* cells, int left, int right) override {
    Row& row = left_rows.emplace_back();
    std::copy(cells + left, cells + right + 1, row.begin() + left);
  }
  void window_clearing(const Screen&, Point, Point) override {}
  std::vector<Row> left_rows;
};

// A viewer run on FILE.ASC with the sample TINCTA.CFG, on a back end of the test's choice.
struct ViewerRun : testing_rig::ViewerWorld {
  explicit ViewerRun(const std::string& file, bool ansi = false) : ViewerWorld({"FILE.ASC"}) {
    dir.write("TINCTA.CFG", source_file("samples/TINCTA.CFG"));
    dir.write("FILE.ASC", file);
    state.ansi = ansi;
  }
  int on(Console& console) {
    MULDETECT(multitasker);
    return run_viewer(state, console, console);
  }
};

// The picture of `file`: its rows, and the exit code.
std::vector<Row> picture_of(const std::string& file, bool ansi, int* code = nullptr,
                            std::string* error = nullptr) {
  ViewerRun run(file, ansi);
  run.state.output = OutputMode::kPicture;
  Rows rows;
  ScreenRecorder recorder(rows);
  Console console(recorder);
  const int exit_code = run.on(console);
  const std::string finished = recorder.finish_picture(console.screen()).reason;
  if (code != nullptr) *code = exit_code;
  if (error != nullptr) *error = finished;
  return rows.rows;
}

bool looks_blank(const Cell& c) {
  return (c.ch == ' ' || c.ch == 0 || c.ch == 0xFF) && (c.attr & 0xF0) == 0;
}

// What shows of a row: each cell's glyph and colours, only the background of a blank.
std::string look_of(const Row& row) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text, attrs;
  for (const Cell& c : row) {
    const bool blank = c.ch == ' ' || c.ch == 0 || c.ch == 0xFF;
    text += blank ? ' ' : static_cast<char>(c.ch);
    attrs += kHex[c.attr >> 4];
    attrs += blank ? '.' : kHex[c.attr & 15];
  }
  return text + "\n" + attrs;
}

std::vector<std::string> looks(std::vector<Row> rows) {
  while (!rows.empty() && std::all_of(rows.back().begin(), rows.back().end(), looks_blank))
    rows.pop_back();
  std::vector<std::string> out;
  for (const Row& row : rows) out.push_back(look_of(row));
  return out;
}

// The screen a viewer leaves on the headless console, paged with `keys`: every row that
// left the window, then the window's 24 rows.
std::vector<Row> headless_screen(const std::string& file, bool ansi, const std::string& keys) {
  ViewerRun run(file, ansi);
  KeepingHeadless backend;
  backend.push_keys(keys);
  Console console(backend);
  EXPECT_EQ(run.on(console), 0);
  EXPECT_EQ(backend.keys_left(), 0u) << "every prompt came";
  std::vector<Row> rows = backend.left_rows;
  for (int y = 0; y < 24; ++y) {
    Row& row = rows.emplace_back();
    std::copy(console.screen().row(y), console.screen().row(y) + kScreenCols, row.begin());
  }
  return rows;
}

TEST(ViewerPicture, TheWelcomeScreenIsTheScreenTheViewerLeavesInContinuousMode) {
  const std::string welcome = source_file("samples/WELCOME.ASC");
  // A key for the pause prompt half-way, C at the Continue prompt after 24 lines.
  const std::vector<std::string> screen = looks(headless_screen(welcome, false, " C"));
  int code = -1;
  const std::vector<std::string> picture = looks(picture_of(welcome, false, &code));
  EXPECT_EQ(code, 0);
  ASSERT_GT(screen.size(), 40u);
  ASSERT_EQ(picture.size(), screen.size());
  for (std::size_t y = 0; y < screen.size(); ++y) EXPECT_EQ(picture[y], screen[y]) << "row " << y;
}

TEST(ViewerPicture, TheBundledArtWithEscapeSequencesActingIsTheScreenTheViewerLeaves) {
  const std::string art = source_file("samples/ART.ANS");
  const std::vector<std::string> screen = looks(headless_screen(art, true, ""));
  const std::vector<std::string> picture = looks(picture_of(art, true));
  ASSERT_EQ(picture.size(), 20u);
  ASSERT_EQ(picture.size(), screen.size());
  for (std::size_t y = 0; y < screen.size(); ++y) EXPECT_EQ(picture[y], screen[y]) << "row " << y;
}

std::string text_of(const Row& row) {
  std::string text;
  for (const Cell& c : row) text += static_cast<char>(c.ch);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> texts(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& row : rows) out.push_back(text_of(row));
  return out;
}

// 40 lines: a picture reads no key (a prompt would end the run with 255), nor pauses.
TEST(ViewerPicture, HasNoBannerStatusLineOrPromptsAndPagesNothing) {
  std::string file;
  for (int i = 1; i <= 40; ++i)
    file += "|1" + std::to_string(i % 6) + "Line " + std::to_string(i) + "@8\r\n";
  file += "@9the end\r\n";
  int code = -1;
  const std::vector<std::string> rows = texts(picture_of(file, false, &code));
  EXPECT_EQ(code, 0);
  ASSERT_EQ(rows.size(), 41u);
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(i - 1)], "Line " + std::to_string(i));
  EXPECT_EQ(rows[40], "the end");
}

TEST(ViewerPicture, ClearingTheWindowStartsAFreshScreenBelowTheOldOne) {
  const std::vector<std::string> rows =
      texts(picture_of("one\r\n\r\ntwo\r\n\r\n@7three\r\n", false));
  EXPECT_EQ(rows, (std::vector<std::string>{"one", "", "two", "three"}));
  const std::vector<std::string> ansi = texts(picture_of("one\r\n\x1b[2J\x1b[3;5Htwo\r\n", true));
  EXPECT_EQ(ansi, (std::vector<std::string>{"one", "", "", "    two"}));
}

// --- Escape sequences in the viewer's display loop --------------------------------------

// With escape sequences acting, a file is drawn as a DOS ANSI driver draws it: a lone CR
// returns the carriage, the screen of a picture has all 25 rows (no status line takes
// the last), and a file that ends without a line end scrolls nothing in.
// The screen as text (--ansi on a stream) keeps the time of the line on a clock of its
// own: @8 waits on it only while the line has a speed, as on the plain stream.
TEST(ViewerScreenText, AWaitCodeWaitsOnlyWhileTheLineHasASpeed) {
  struct Case {
    const char* name;
    long baud;
    const char* before;  // what the file holds ahead of the line with the wait
    bool waits;
  };
  const Case cases[] = {
      {"as fast as can be", 0, "", false},
      {"--baud", 1000, "", true},
      {"the file's own speed", 0, "\x1b[0;4*r", true},
      {"the file's speed back to none", 0, "\x1b[0;4*rab\x1b[*r", false},
  };
  // The time the wait added on the clock: the delays with it less those without it.
  const auto delay_ms = [](const Case& c, const std::string& line) {
    ViewerRun run(c.before + line + "\r\n", true);
    run.state.output = OutputMode::kScreenText;
    run.state.baud = c.baud;
    HeadlessBackend clock;
    Rows rows;
    ScreenRecorder recorder(rows, kScreenRows, nullptr, &clock);
    Console console(recorder);
    EXPECT_EQ(run.on(console), 0);
    EXPECT_EQ(recorder.finish_picture(console.screen()).reason, "");
    return clock.delay_ms_total();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing_rig::wait_added(delay_ms(c, "a@8b") - delay_ms(c, "ab")),
              c.waits ? "the wait" : "none");
  }
}

TEST(ViewerAnsi, APictureIsTheScreenADosAnsiDriverDraws) {
  std::string rows23;
  for (int i = 1; i <= 23; ++i) rows23 += "row " + std::to_string(i) + "\r\n";
  std::string rows24 = rows23 + "row 24\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::size_t rows;  // in the picture, blank rows at its end left out
    std::size_t row;   // one of them
    const char* text;  // and its text
  };
  const Case cases[] = {
      {"a lone CR", "ABC\rX\r\nD\r\n", 2, 0, "XBC"},
      {"a lone LF", "ABC\nX\r\n", 2, 1, "   X"},
      {"a file of LF line ends", "ABC\nX\n", 2, 1, "X"},
      {"a lone CR on the last row", rows24 + "ABC\rX", 25, 24, "XBC"},
      {"row 25 by position", "top\x1b[25;1Hbottom", 25, 24, "bottom"},
      {"row 25 by moves", "top\x1b[255A\x1b[24Bbottom", 25, 24, "   bottom"},
      {"a line end on row 24", rows24 + "row 25", 25, 0, "row 1"},
      {"the last row ended by the file", rows23 + "\x1b[47mab", 24, 23, "ab"},
      {"ended by Ctrl-Z", rows23 + "\x1b[47mab\x1a", 24, 23, "ab"},
  };
  for (const Case& c : cases) {
    const std::vector<Row> picture = picture_of(c.file, true);
    const std::vector<std::string> shown = looks(picture);
    ASSERT_EQ(shown.size(), c.rows) << c.what;
    EXPECT_EQ(text_of(picture[c.row]), c.text) << c.what;
  }
}

// On a terminal the window stays above the status line: 24 rows.
TEST(ViewerAnsi, OnATerminalTheWindowIsTheRowsAboveTheStatusLine) {
  ViewerRun run("top\x1b[25;1Hbottom\rB", true);
  HeadlessBackend backend;
  Console console(backend);
  EXPECT_EQ(run.on(console), 0);
  EXPECT_EQ(row_trimmed(console.screen(), 0), "top");
  EXPECT_EQ(row_trimmed(console.screen(), 23), "Bottom");
  EXPECT_EQ(console.screen().cursor.y, 23) << "the file's end scrolled nothing in";
}

TEST(ViewerAnsi, ColoursSetBySequencesOrCodesCarryOverALineEnd) {
  ViewerRun run("\x1b[44;33mA\r\nB\r\n\x1b[7mC\r\nD\r\n|17|14E\r\nF\r\n", true);
  HeadlessBackend backend;
  Console console(backend);
  EXPECT_EQ(run.on(console), 0);
  const Screen& s = console.screen();
  EXPECT_EQ(s.at(0, 0).attr, 0x16);
  EXPECT_EQ(s.at(0, 1).attr, 0x16) << "the background stays: art relies on it";
  EXPECT_EQ(s.at(0, 2).attr, 0x61);
  EXPECT_EQ(s.at(0, 3).attr, 0x61) << "and so does reverse";
  EXPECT_EQ(s.at(0, 5).attr, 0x1E) << "pipe codes' colours as well";
  EXPECT_FALSE(console.ansi()) << "the interpreter is on for the file only";
}

// The pause prompt called up while a sequence is half written shows as it always does,
// and the sequence goes on after it.
TEST(ViewerAnsi, APromptInsideASequenceShowsWholeAndTheSequenceGoesOnAfterIt) {
  TINCTAREC rec;
  rec.PAUSE = "Paused";
  rec.CONTINUE = "More?";
  ViewerRun run(
      "A\x1b[@9"
      "31mB\r\n",
      true);
  run.dir.write("TINCTA.CFG", record_bytes(rec));
  HeadlessBackend backend;
  backend.push_keys(" ");
  Console console(backend);
  EXPECT_EQ(run.on(console), 0);
  EXPECT_EQ(backend.keys_left(), 0u);
  EXPECT_EQ(row_trimmed(console.screen(), 0), "AB");
  EXPECT_EQ(console.screen().at(1, 0).attr, 0x04);
}

}  // namespace
}  // namespace tincta
