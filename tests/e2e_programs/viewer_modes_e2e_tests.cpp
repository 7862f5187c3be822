// Tincta's modes end to end on a real pseudo-terminal: --ansi draws the bundled art as its
// golden screen; hostile and malformed sequences reach the terminal as nothing but the
// renderer's own bytes; --ice; --baud; and the word on standard error after a file that
// needed --ansi, below the screen left standing.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e_programs/program_fixture.h"
#include "tests/e2e_programs/viewer_run.h"
#include "tools/dialectforms/dialect_forms.h"
#include "tools/samplecfg/sample_values.h"

namespace tincta::e2e {
namespace {

namespace fs = std::filesystem;

// After the viewer ends on an 80x25 terminal the shell goes on below its screen: one line
// feed moves the screen up a row.
constexpr int kTopAfterExit = -1;

struct ModeRun {
  ScratchDir dir;
  explicit ModeRun(const std::string& file_to_show) {
    write_config(dir.path(), sample_values());
    write_file(dir.path() / "SHOW.ANS", file_to_show);
  }
  ProgramSpec spec(std::vector<std::string> options) const {
    ProgramSpec s;
    s.argv = {tincta_path()};
    s.argv.insert(s.argv.end(), options.begin(), options.end());
    s.argv.push_back("SHOW.ANS");
    s.cwd = dir.path().string();
    return s;
  }
};

// A golden screen as the console's tests keep it: for each row its glyphs between bars,
// then a line of two hex digits (the attribute) per cell.
struct GoldenRow {
  std::vector<std::string> glyphs;  // UTF-8, one per cell
  std::vector<std::uint8_t> attrs;
};

std::vector<GoldenRow> read_golden(const fs::path& path) {
  std::istringstream in(read_file(path));
  std::vector<GoldenRow> rows;
  for (std::string text, attrs; std::getline(in, text) && std::getline(in, attrs);) {
    if (text.starts_with("cursor")) break;
    GoldenRow row;
    const std::string cells = text.substr(text.find('|') + 1);
    for (std::size_t i = 0; i < cells.size();) {
      std::size_t n = 1;
      const auto b = static_cast<std::uint8_t>(cells[i]);
      if (b >= 0xF0)
        n = 4;
      else if (b >= 0xE0)
        n = 3;
      else if (b >= 0xC0)
        n = 2;
      row.glyphs.push_back(cells.substr(i, n));
      i += n;
      if (row.glyphs.size() == 80) break;
    }
    const std::string hex = attrs.substr(3);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      row.attrs.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The terminal's own colours count as the console's default pair, light grey on black.
int dos_colour(int shown, int default_colour) {
  return shown == kDefaultColour ? default_colour : shown;
}

// The cells of the first `rows` rows of the screen left standing that do not look as the
// golden rows say (a blank's foreground and blink cannot be seen).
std::string differences(const PtySession& s, const std::vector<GoldenRow>& golden, int rows) {
  std::string report;
  int count = 0;
  for (int y = 0; y < rows; ++y) {
    const GoldenRow& want = golden[static_cast<std::size_t>(y)];
    for (int x = 0; x < 80; ++x) {
      const EmulatedCell got = s.cell(x, kTopAfterExit + y);
      const std::string& glyph = want.glyphs[static_cast<std::size_t>(x)];
      const std::uint8_t attr = want.attrs[static_cast<std::size_t>(x)];
      const bool blank = glyph == " ";
      const bool same =
          got.glyph == glyph && dos_colour(got.bg, 0) == ((attr >> 4) & 7) &&
          (blank || (dos_colour(got.fg, 7) == (attr & 15) && got.blink == ((attr & 0x80) != 0)));
      if (!same && ++count <= 8) {
        report += "cell " + std::to_string(x + 1) + "," + std::to_string(y + 1) + ": '" +
                  got.glyph + "' " + colour_name(got.fg) + "/" + colour_name(got.bg) +
                  (got.blink ? " blink" : "") + ", wanted '" + glyph + "' attr " +
                  std::to_string(attr) + "\n";
      }
    }
  }
  return report;
}

TEST(ViewerAnsiOnATerminal, TheBundledArtLooksAsItsGoldenScreenAboveTheStatusLine) {
  ModeRun run(read_file(samples_dir() / "ART.ANS"));
  PtySession s(run.spec({"--ansi"}));
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  const std::vector<GoldenRow> golden =
      read_golden(test_support::source_path("tests/console/ansi_art.screen"));
  ASSERT_GE(golden.size(), 24u);
  EXPECT_EQ(differences(s, golden, 24), "") << s.screen().dump();
  EXPECT_EQ(s.row(kTopAfterExit + kStatusRow), kStatusText);
  EXPECT_EQ(s.output().find("holds ANSI"), std::string::npos) << "no word with --ansi";
  expect_terminal_given_back(s);
}

// Paced, the art arrives a frame at a time and ends as the same golden screen; a key typed
// while the file is paced waits for the Continue prompt, which takes it.
TEST(ViewerPacedOnATerminal, EndsAsUnpacedAndKeysTypedAheadAnswerTheNextPrompt) {
  ModeRun art(read_file(samples_dir() / "ART.ANS"));
  PtySession s(art.spec({"--ansi", "--baud", "115200"}));
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  const std::vector<GoldenRow> golden =
      read_golden(test_support::source_path("tests/console/ansi_art.screen"));
  ASSERT_GE(golden.size(), 24u);
  EXPECT_EQ(differences(s, golden, 24), "") << s.screen().dump();
  expect_terminal_given_back(s);

  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  ModeRun paged(lines);
  PtySession p(paged.spec({"--baud", "9600"}));
  p.send("n");
  const auto ended = p.wait_exit();
  ASSERT_TRUE(ended) << p.screen().dump();
  EXPECT_EQ(*ended, (ExitStatus{true, 0})) << "N at the first prompt ends the program";
  EXPECT_NE(p.screen().dump().find("line 24"), std::string::npos) << p.screen().dump();
  EXPECT_EQ(p.screen().dump().find("line 25"), std::string::npos) << p.screen().dump();
  expect_terminal_given_back(p);
}

// Every ESC the program wrote begins a sequence of the renderer's own vocabulary (cursor
// moves and positions, erases, scroll region and scrolls, SGR, the modes it sets, the
// cursor position query), and the rest is UTF-8 without C1 controls or other C0 codes
// than CR, LF, BS and BEL. The empty string when so, else where it is not.
std::string foreign_bytes(const std::string& out) {
  static const std::regex kRendererSequence("\x1b\\[\\??[0-9;]*[ABCDHJKSTXhlmnr@LMP]");
  for (std::size_t i = 0; i < out.size();) {
    const auto b = static_cast<std::uint8_t>(out[i]);
    std::smatch m;
    if (b == 0x1b) {
      const std::string rest = out.substr(i, 64);
      if (!std::regex_search(rest, m, kRendererSequence, std::regex_constants::match_continuous))
        return "at " + std::to_string(i) + ": " + ::testing::PrintToString(rest.substr(0, 16));
      i += static_cast<std::size_t>(m.length(0));
      continue;
    }
    if (b < 0x20 && b != '\r' && b != '\n' && b != '\b' && b != '\a')
      return "control " + std::to_string(b) + " at " + std::to_string(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > out.size()) return "no UTF-8 at " + std::to_string(i);
    char32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<std::uint8_t>(out[i + k]);
      if ((c & 0xC0) != 0x80) return "no UTF-8 at " + std::to_string(i);
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp >= 0x80 && cp <= 0x9F) return "C1 control at " + std::to_string(i);
    i += n;
  }
  return "";
}

TEST(ViewerAnsiOnATerminal, HostileAndMalformedSequencesReachTheTerminalAsNothingButGlyphs) {
  std::string file;
  file +=
      "A\x1b]52;c;SGVsbG8=\x07"
      "B\r\n";                      // OSC 52: a clipboard write
  file += "C\x1bP1$qm\x1b\\D\r\n";  // DCS, a status request
  file +=
      "E\x9b"
      "31mF\r\n";    // the C1 byte CSI: a glyph
  file += "G\x1b[";  // a parameter list of a megabyte
  for (int i = 0; i < 500000; ++i) file += "1;";
  file += "31mH\r\n";
  file += "I\x1b[0;68;\"dir\";13pJ\r\n";                     // key reassignment
  file += "K\x1b[6n\x1b[c\x1b[>c\x1b[?1049h\x1b[?25lL\r\n";  // queries, modes
  file += "M\x1b[s\x1b[99;99H\x1b[DN\x1b[u\r\n";             // clamped to the window, and back
  ModeRun run(file);
  PtySession s(run.spec({"--ansi"}));
  const auto status = s.wait_exit(20s);
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));

  EXPECT_EQ(foreign_bytes(s.output()), "");
  EXPECT_EQ(s.output().find("\x1b]"), std::string::npos);
  EXPECT_EQ(s.output().find("\x1bP"), std::string::npos);
  EXPECT_LT(s.output().size(), 20000u) << "the megabyte never reaches the terminal";

  const std::vector<std::string> rows = {
      "A\u2190]52;c;SGVsbG8=B", "C\u2190P1$qm\u2190\\D", "E\u00a231mF", "GH", "IJ", "KL",
  };
  const int top = kTopAfterExit;
  for (std::size_t y = 0; y < rows.size(); ++y)
    EXPECT_EQ(s.row(top + static_cast<int>(y)), rows[y]) << s.screen().dump();
  EXPECT_EQ(s.cell(1, top + 3).fg, 7) << "the megabyte's 31 did nothing";
  EXPECT_EQ(s.row(top + 6), "M");
  EXPECT_EQ(s.cell(78, top + 23).glyph, "N") << s.screen().dump();
  EXPECT_EQ(s.row(top + kStatusRow), kStatusText);
  EXPECT_TRUE(s.screen().cursor_visible());
  expect_terminal_given_back(s);
}

// The rows of one picture as the terminal shows them once the viewer has ended.
std::vector<std::string> shown_rows(const PtySession& s, int rows) {
  std::vector<std::string> shown;
  for (int y = 0; y < rows; ++y) {
    std::string row;
    for (int x = 0; x < testing_forms::kPictureCols; ++x) {
      const EmulatedCell cell = s.cell(x, kTopAfterExit + y);
      row += cell.glyph + "/" + colour_name(cell.fg) + "/" + colour_name(cell.bg) + " ";
    }
    shown.push_back(std::move(row));
  }
  return shown;
}

TEST(ViewerDialectsOnATerminal, EachFormOfAPictureShowsAsItsAnsiForm) {
  constexpr int kRows = 20;
  const testing_forms::Picture picture = testing_forms::make_picture(2, kRows);
  ModeRun ansi(testing_forms::picture_file(picture, Dialect::kBoard));
  PtySession a(ansi.spec({"--ansi"}));
  ASSERT_TRUE(a.wait_exit()) << a.screen().dump();
  const std::vector<std::string> want = shown_rows(a, kRows);
  // The picture's second row starts with a run of 26 cells that are no blanks.
  ASSERT_FALSE(want[1].starts_with(" /")) << a.screen().dump();
  for (const DialectRow& row : kDialects) {
    if (row.id == Dialect::kBoard) continue;
    SCOPED_TRACE(row.name);
    ModeRun run(testing_forms::picture_file(picture, row.id));
    PtySession s(run.spec({"--dialect", std::string(row.name)}));
    ASSERT_TRUE(s.wait_exit()) << s.screen().dump();
    EXPECT_EQ(shown_rows(s, kRows), want) << s.screen().dump();
    EXPECT_EQ(s.row(kTopAfterExit + kStatusRow), kStatusText);
    expect_terminal_given_back(s);
  }
}

TEST(ViewerOnATerminal, IceColoursShowTheBlinkBitAsABrightBackground) {
  for (const bool ice : {false, true}) {
    SCOPED_TRACE(ice ? "--ice" : "without --ice");
    ModeRun run("|20^8X\r\n");
    PtySession s(run.spec(ice ? std::vector<std::string>{"--ice"} : std::vector<std::string>{}));
    ASSERT_TRUE(s.wait_exit()) << s.screen().dump();
    const EmulatedCell x = s.cell(0, kTopAfterExit);
    EXPECT_EQ(x.glyph, "X") << s.screen().dump();
    EXPECT_EQ(x.fg, 12);
    EXPECT_EQ(x.bg, ice ? 8 : 0);
    EXPECT_EQ(x.blink, !ice);
  }
}

TEST(ViewerOnATerminal, AFileWithEscapeSequencesGetsAWordBelowTheScreenLeftStanding) {
  std::string file;
  for (int i = 1; i <= 9; ++i) file += "Line " + std::to_string(i) + "\r\n";
  ModeRun run(file + "\x1b[1;33mart\r\n");
  PtySession s(run.spec({}));
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  // Below the status line: the screen went up by the word's two rows and the shell's one.
  EXPECT_EQ(s.row(5), "Line 9") << s.screen().dump();
  EXPECT_EQ(s.row(6), "\u2190[1;33mart");
  EXPECT_EQ(s.row(21), kStatusText);
  EXPECT_EQ(s.row(22),
            "SHOW.ANS holds ANSI escape sequences; Tincta --ansi SHOW.ANS shows them as a");
  EXPECT_EQ(s.row(23), "caller would see them.");
  EXPECT_EQ(s.screen().cursor(), (std::pair{0, 24}));
  expect_terminal_given_back(s);
}

}  // namespace
}  // namespace tincta::e2e
