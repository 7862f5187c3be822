// The vt renderer, checked by feeding its bytes into a real terminal emulator and
// comparing cells with the model: inline start, colours, plain output, window scrolls
// replayed with a scroll region, glyphs, wide and small terminals, repaint after a stop,
// the cost in bytes, and the restore sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/vt/renderer.h"
#include "console/vt/sgr.h"
#include "tests/e2e/terminal_emulator.h"

namespace tincta {
namespace {

using e2e::EmulatedCell;
using e2e::TerminalEmulator;

// A back end that renders the console into an emulated terminal, as the vt back end
// renders into the real one.
class EmulatedBackend : public Backend {
 public:
  EmulatedBackend(TerminalEmulator& term, ColourDepth depth = ColourDepth::kSixteen,
                  bool ice = false)
      : term_(term), renderer(term.rows(), term.cols(), term.rows(), depth, ice) {
    const auto [x, y] = term.cursor();
    cursor_ = Point{x, y};
    renderer.set_cursor(cursor_);
  }

  StartInfo start() override { return StartInfo{term_.rows(), cursor_, 0x07, false}; }
  void present(Screen& screen) override {
    last.clear();
    renderer.render(screen, last);
    all += last;
    term_.feed(last);
  }
  void bell() override {}
  void delay(int) override {}
  KeyInput read_key() override { return KeyInput{KeyInput::Kind::Break, 0}; }
  bool break_pending() override { return false; }
  void discard_typeahead() override {}

 private:
  TerminalEmulator& term_;
  Point cursor_;

 public:
  VtRenderer renderer;
  std::string last;  // the bytes of the last present
  std::string all;   // every byte sent
};

struct VtFixture {
  explicit VtFixture(int cols = 80, int rows = 25, std::string_view before = "",
                     ColourDepth depth = ColourDepth::kSixteen, bool ice = false)
      : term(cols, rows), backend(Feed(term, before), depth, ice), console(backend) {}

  static TerminalEmulator& Feed(TerminalEmulator& term, std::string_view bytes) {
    term.feed(bytes);
    return term;
  }
  // Presents and returns the number of bytes it took.
  std::size_t flush() {
    console.flush();
    return backend.last.size();
  }

  TerminalEmulator term;
  EmulatedBackend backend;
  Console console;
};

// Every known cell of the model as the terminal shows it; a blank's foreground and
// blink do not show, so only its background counts. `ice`: with ice colours.
void expect_terminal_shows_model(const Screen& screen, const TerminalEmulator& term,
                                 bool ice = false) {
  int mismatches = 0;
  std::string report;
  for (int y = 0; y < screen.rows() && y < term.rows(); ++y) {
    for (int x = 0; x < kScreenCols && x < term.cols(); ++x) {
      const Cell& cell = screen.at(x, y);
      if (!cell.known) continue;
      const EmulatedCell shown = term.cell(x, y);
      const Pen pen = pen_for(cell.attr, cell.plain, ice);
      const bool blank = cell.ch == 0 || cell.ch == ' ' || cell.ch == 0xFF;
      const bool same = shown.glyph == std::string(cp437_glyph_utf8(cell.ch)) &&
                        shown.bg == pen.bg && !shown.bold &&
                        (blank || (shown.fg == pen.fg && shown.blink == pen.blink));
      if (!same && ++mismatches <= 8) {
        report += "cell " + std::to_string(x) + "," + std::to_string(y) + ": model byte " +
                  std::to_string(cell.ch) + " attr " + std::to_string(cell.attr) +
                  (cell.plain ? " plain" : "") + "; terminal '" + shown.glyph + "' fg " +
                  e2e::colour_name(shown.fg) + " bg " + e2e::colour_name(shown.bg) +
                  (shown.blink ? " blink" : "") + "\n";
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << report << term.dump();
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(VtRenderer, StartsInlineAndNeverPaintsCellsTheProgramDidNotWrite) {
  VtFixture f(80, 25, "$ ls\r\nalpha  beta\r\n$ tincta\r\n          kept\r");
  f.console.write("Hello");
  f.flush();
  EXPECT_EQ(f.term.row_text(0), "$ ls");
  EXPECT_EQ(f.term.row_text(1), "alpha  beta");
  EXPECT_EQ(f.term.row_text(2), "$ tincta");
  EXPECT_EQ(f.term.row_text(3), "Hello     kept");
  EXPECT_EQ(f.term.cursor(), (std::pair{5, 3}));
  expect_terminal_shows_model(f.console.screen(), f.term);
}

TEST(VtRenderer, DrawsPlainTextInTheTerminalsDefaultColoursUntilColoursAreSet) {
  VtFixture f;
  f.console.write_line("usage: Tincta FILE.ASC");
  f.console.TextColor(7);  // the same light grey, but now chosen by the program
  f.console.write("chosen");
  f.flush();
  const EmulatedCell plain = f.term.cell(0, 0);
  EXPECT_EQ(plain.fg, e2e::kDefaultColour);
  EXPECT_EQ(plain.bg, e2e::kDefaultColour);
  const EmulatedCell chosen = f.term.cell(0, 1);
  EXPECT_EQ(chosen.fg, 7);
  EXPECT_EQ(chosen.bg, 0);
}

TEST(VtRenderer, ShowsEveryAttributeCellByCellInSixteenAndTrueColourWithAndWithoutIce) {
  for (const ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kTrueColour}) {
    for (const bool ice : {false, true}) {
      SCOPED_TRACE(ice ? "ice colours" : "blink");
      VtFixture f(80, 25, "", depth, ice);
      for (int attr = 0; attr < 256; ++attr) {
        f.console.SetTextAttr(static_cast<std::uint8_t>(attr));
        f.console.write(attr % 3 == 0 ? ' ' : static_cast<char>('A' + attr % 26));
      }
      f.flush();
      expect_terminal_shows_model(f.console.screen(), f.term, ice);
      // Bright colours are colours, never bold; DOS brown is ANSI yellow's slot.
      EXPECT_EQ(f.term.cell(0x0E, 0).fg, 14);
      EXPECT_EQ(f.term.cell(0x46, 0).fg, 6);
      // 0xC1: light blue on red, blinking; with ice colours on light red, steady.
      const EmulatedCell c = f.term.cell(0xC1 % 80, 0xC1 / 80);
      EXPECT_EQ(c.bg, ice ? 12 : 4);
      EXPECT_EQ(c.blink, !ice);
    }
  }
}

TEST(VtRenderer, WritesEveryByteAsItsGlyphWithoutActingOnIt) {
  VtFixture f;
  std::vector<std::uint8_t> image(4000);
  for (int i = 0; i < 2000; ++i) {
    image[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(i % 256);
    image[static_cast<std::size_t>(2 * i + 1)] = 0x1F;
  }
  f.console.paint_screen(image);
  f.flush();
  expect_terminal_shows_model(f.console.screen(), f.term);
  EXPECT_EQ(f.term.cell(7, 0).glyph, "•");
  EXPECT_EQ(f.term.cell(10, 0).glyph, "◙");
  EXPECT_EQ(f.term.cell(27, 0).glyph, "←");
  EXPECT_EQ(f.term.cell(0, 0).glyph, " ");
}

TEST(VtRenderer, ScrollsAWindowWithARegionAtTheCostOfOneLine) {
  VtFixture f(80, 25, Repeat("\r\n", 24));
  f.console.Window(1, 1, 80, 24);
  f.console.TextBackground(4);
  f.console.TextColor(14);
  f.console.GotoXY(1, 24);
  f.console.Window(1, 25, 80, 25);
  f.console.write("Tincta | None");
  f.console.ClrEol();
  f.console.Window(1, 1, 80, 24);
  f.console.TextBackground(0);
  f.console.ClrScr();
  f.flush();
  // Lines of 80 coloured characters: each wraps at the window's edge, which scrolls it.
  std::size_t worst_control = 0;
  std::size_t worst_total = 0;
  for (int line = 0; line < 40; ++line) {
    for (int part = 0; part < 8; ++part) {
      f.console.TextColor(static_cast<std::uint8_t>(1 + (line + part) % 15));
      f.console.write(Repeat(std::string(1, static_cast<char>('a' + line % 26)), 10));
    }
    const std::size_t bytes = f.flush();
    EXPECT_FALSE(f.term.autowrap());
    if (line < 24) continue;
    const std::string control =
        std::regex_replace(f.backend.last, std::regex("\x1b\\[[0-9;]*m|[a-z]"), "");
    worst_control = std::max(worst_control, control.size());
    worst_total = std::max(worst_total, bytes);
  }
  expect_terminal_shows_model(f.console.screen(), f.term);
  EXPECT_EQ(f.term.row_text(24), "Tincta | None");
  EXPECT_EQ(f.term.cell(70, 24).bg, 4);
  EXPECT_LE(worst_control, 12u) << "last scroll: " << f.backend.last;
  ::testing::Test::RecordProperty("bytes_per_scrolled_line", static_cast<int>(worst_total));
  ::testing::Test::RecordProperty("control_bytes_per_scrolled_line",
                                  static_cast<int>(worst_control));
}

TEST(VtRenderer, RepaintsWhenAWholeWindowHeightScrolledBetweenFlushes) {
  VtFixture f(80, 25, Repeat("\r\n", 24));
  f.console.Window(1, 1, 80, 24);
  f.console.ClrScr();
  for (int line = 0; line < 30; ++line) f.console.write_line("old line " + std::to_string(line));
  f.flush();
  for (int line = 0; line < 30; ++line) {
    f.console.TextColor(static_cast<std::uint8_t>(line % 16));
    f.console.write_line("line " + std::to_string(line));
  }
  f.flush();
  EXPECT_FALSE(std::regex_search(f.backend.last, std::regex("\x1b\\[\\d*S")));
  expect_terminal_shows_model(f.console.screen(), f.term);
}

TEST(VtRenderer, ScrollsTheEarlierContentAlongWhenTheWholeScreenScrolls) {
  std::string before;
  for (int i = 0; i < 24; ++i) before += "old " + std::to_string(i) + "\r\n";
  VtFixture f(80, 25, before);
  f.console.write_line("new A");
  f.console.write_line("new B");
  f.flush();
  f.console.write_line("new C");
  f.flush();
  EXPECT_EQ(f.term.row_text(0), "old 3");
  EXPECT_EQ(f.term.row_text(20), "old 23");
  EXPECT_EQ(f.term.row_text(21), "new A");
  EXPECT_EQ(f.term.row_text(23), "new C");
  EXPECT_EQ(f.term.cursor(), (std::pair{0, 24}));
  expect_terminal_shows_model(f.console.screen(), f.term);
}

TEST(VtRenderer, SendsOnlyTheDifference) {
  VtFixture f(80, 25, Repeat("\r\n", 24));
  f.console.Window(1, 1, 80, 24);
  f.console.TextBackground(1);
  f.console.ClrScr();
  f.console.write("status");
  f.flush();
  EXPECT_EQ(f.flush(), 0u) << "an idle flush";

  // A blank in another foreground looks the same: nothing to send.
  f.console.GotoXY(30, 10);
  f.console.TextColor(12);
  f.console.write(' ');
  f.console.GotoXY(7, 1);
  EXPECT_EQ(f.flush(), 0u) << f.backend.last;

  f.console.GotoXY(40, 12);
  f.console.write('*');
  f.console.GotoXY(7, 1);
  EXPECT_LE(f.flush(), 21u) << f.backend.last;
  expect_terminal_shows_model(f.console.screen(), f.term);
}

TEST(VtRenderer, PageOfColouredLinesWithAPromptCostsLessThanCurses) {
  VtFixture f(80, 25, Repeat("\r\n", 24));
  f.console.Window(1, 1, 80, 24);
  f.console.ClrScr();
  f.flush();
  for (int line = 0; line < 24; ++line) {
    f.console.TextColor(static_cast<std::uint8_t>(1 + line % 15));
    f.console.write("Line " + std::to_string(line) + ": ");
    f.console.TextColor(7);
    f.console.write("the quick brown fox jumps over the lazy dog, ");
    f.console.TextColor(11);
    f.console.write("again");
    f.console.TextBackground(0);
    f.console.write_line_end();
  }
  f.console.TextColor(15);
  f.console.write("Continue? [Y/n] ");
  const std::size_t bytes = f.flush();
  expect_terminal_shows_model(f.console.screen(), f.term);
  EXPECT_LT(bytes, 1950u);
  ::testing::Test::RecordProperty("bytes_per_page", static_cast<int>(bytes));
}

TEST(VtRenderer, ClearsStaleTextRightOfTheModelOnAWideTerminal) {
  std::string before;
  for (int i = 0; i < 24; ++i) before += Repeat("#", 100) + "\r\n";
  VtFixture f(100, 25, before);
  // Rows the program never cleared keep what was there, right side included.
  f.console.write("x");
  f.flush();
  EXPECT_EQ(f.term.cell(90, 24 - 1).glyph, "#");

  f.console.Window(1, 1, 80, 24);
  f.console.ClrScr();
  f.console.write_line("cleared");
  f.flush();
  for (int y = 0; y < 24; ++y) EXPECT_EQ(f.term.cell(95, y).glyph, " ") << "row " << y;

  // A page scrolled away at once is repainted; the right side stays clear.
  for (int line = 0; line < 30; ++line) f.console.write_line("line " + std::to_string(line));
  f.flush();
  for (int y = 0; y < 24; ++y) EXPECT_EQ(f.term.cell(95, y).glyph, " ") << "row " << y;
  expect_terminal_shows_model(f.console.screen(), f.term);
}

TEST(VtRenderer, RepaintsClearingTheRightSideWhenTheWholeScreenScrolledAway) {
  std::string before;
  for (int i = 0; i < 24; ++i) before += Repeat("#", 100) + "\r\n";
  VtFixture f(100, 25, before);
  for (int line = 0; line < 30; ++line) f.console.write_line("line " + std::to_string(line));
  f.flush();
  for (int y = 0; y < 24; ++y) {
    EXPECT_EQ(f.term.row_text(y), "line " + std::to_string(y + 6)) << f.term.dump();
  }
}

// The row and column of every cursor position sequence in `bytes`.
std::vector<std::pair<int, int>> cursor_positions(const std::string& bytes) {
  std::vector<std::pair<int, int>> found;
  const std::regex cup("\x1b\\[(\\d*)(?:;(\\d*))?H");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), cup);
       it != std::sregex_iterator(); ++it) {
    const int row = (*it)[1].length() ? std::stoi((*it)[1]) : 1;
    const int col = (*it)[2].length() ? std::stoi((*it)[2]) : 1;
    found.emplace_back(row, col);
  }
  return found;
}

TEST(VtRenderer, ClipsToASmallerTerminalAndSaysSo) {
  VtFixture f(80, 25, Repeat("\r\n", 24));
  f.console.Window(1, 1, 80, 24);
  f.console.TextBackground(1);
  f.console.ClrScr();
  for (int line = 0; line < 23; ++line) f.console.write_line(Repeat("0123456789", 8));
  f.flush();

  f.term.resize(60, 20);
  f.backend.renderer.resize(60, 20);
  f.backend.all.clear();
  f.console.write("more");
  f.flush();
  for (const auto& [row, col] : cursor_positions(f.backend.all)) {
    EXPECT_LE(row, 20);
    EXPECT_LE(col, 60);
  }
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 60; ++x) {
      const Cell& cell = f.console.screen().at(x, y);
      ASSERT_EQ(f.term.cell(x, y).glyph, std::string(cp437_glyph_utf8(cell.ch))) << x << "," << y;
    }
  }
  EXPECT_NE(f.term.row_text(19).find("too small"), std::string::npos) << f.term.dump();

  f.term.resize(80, 25);
  f.backend.renderer.resize(80, 25);
  f.flush();
  expect_terminal_shows_model(f.console.screen(), f.term);
}

TEST(VtRenderer, RepaintsTheKnownCellsAfterForgettingTheTerminal) {
  VtFixture f(80, 25, "before\r\n");
  f.console.TextColor(10);
  f.console.write_line("known line");
  f.flush();
  f.term.feed("\x1b[H\x1b[2Jsomething else drew here");
  f.backend.renderer.forget();
  f.flush();
  expect_terminal_shows_model(f.console.screen(), f.term);
  EXPECT_FALSE(f.term.autowrap());
  // A cell the program never wrote stays as the terminal has it.
  EXPECT_EQ(f.term.row_text(0), "something else drew here");
}

TEST(VtRenderer, RestoreSequenceResetsTheModesAndLeavesContentAndCursor) {
  VtFixture f(80, 25, Repeat("\r\n", 24));
  f.console.Window(1, 1, 80, 24);
  f.console.TextColor(13 | 16);
  f.console.ClrScr();
  for (int line = 0; line < 30; ++line) {
    f.console.write_line("line " + std::to_string(line));
    f.flush();
  }
  f.console.write("end");
  f.flush();
  ASSERT_EQ(f.term.scroll_region(), (std::pair{0, 23}));
  const std::string before = f.term.dump();
  const auto cursor = f.term.cursor();

  f.term.feed(f.backend.renderer.restore_sequence());
  EXPECT_EQ(f.term.dump(), before);
  EXPECT_EQ(f.term.cursor(), cursor);
  EXPECT_TRUE(f.term.autowrap());
  EXPECT_TRUE(f.term.cursor_visible());
  EXPECT_EQ(f.term.scroll_region(), (std::pair{0, 24}));
  EXPECT_TRUE(f.term.pen_is_default());
}

}  // namespace
}  // namespace tincta
