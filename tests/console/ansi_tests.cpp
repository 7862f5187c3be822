// The console's ANSI mode: the screen each sequence leaves (cells, attributes, cursor),
// fed whole and one byte at a time; hostile and malformed input; the mode's Console
// operations within a window; a drawn art file against its golden screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "console/ansi.h"
#include "console/cp437.h"
#include "tests/console/console_fixture.h"
#include "tests/support/source_file.h"

namespace tincta {
namespace {

using testing::exit_code_of;
using testing::HeadlessConsole;

// Three rows to erase and move, the cursor then put on row 2, column 4.
const std::string kRows = "0123456789\r\nabcdefghij\r\nABCDEFGHIJ\x1b[2;4H";

struct AttrAt {
  int x, y;  // 1-based
  std::uint8_t attr;
};

struct ScreenCase {
  const char* behaviour;
  std::string input;
  std::vector<std::string> rows;  // rows 1.. with trailing blanks cut; the rest are blank
  std::vector<AttrAt> attrs;
  int x, y;  // where the cursor ends, 1-based
  int bells = 0;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const ScreenCase kCases[] = {
    // Cursor moves.
    {"A, B, C and D move up, down, forward and back",
     "ab\x1b[3Cc\x1b[2Bd\x1b[4De\x1b[1Af",
     {"ab   c", "    f", "   e  d"},
     {},
     6,
     2},
    {"a count of 0 moves one", "\x1b[5;5H\x1b[0A\x1b[0C", {}, {}, 6, 4},
    {"H and f are 1-based and an absent row or column is 1",
     "\x1b[3;5HX\x1b[7;2fY\x1b[;9HZ\x1b[4HW",
     {"        Z", "", "    X", "W", "", "", " Y"},
     {},
     2,
     4},
    {"moves stop at the window's edges and never scroll",
     "top\x1b[99;99H\x1b[99A\x1b[99D\x1b[99B",
     {"top"},
     {},
     1,
     25},
    {"a huge count saturates instead of overflowing", "\x1b[99999999999999C", {}, {}, 80, 1},
    {"E and F go to the first column of a row below or above, G to a column, d to a row",
     "\x1b[3;10H\x1b[2EX\x1b[FY\x1b[30GZ\x1b[2dW",
     {"", "                              W", "", "Y                            Z", "X"},
     {},
     32,
     2},
    {"CSI s/u and ESC 7/8 save and restore the position",
     "\x1b[5;10H\x1b[s\x1b[HA\x1b[uB\x1b[2;3H\x1b"
     "7\x1b[20;20H\x1b"
     "8C",
     {"A", "  C", "", "", "         B"},
     {},
     4,
     2},

    // Erasing.
    {"0J erases from the cursor to the window's end",
     kRows + "\x1b[J",
     {"0123456789", "abc"},
     {},
     4,
     2},
    {"1J erases from the window's start to the cursor",
     kRows + "\x1b[1J",
     {"", "    efghij", "ABCDEFGHIJ"},
     {},
     4,
     2},
    {"2J clears the window and homes the cursor", kRows + "\x1b[2JX", {"X"}, {}, 2, 1},
    {"K and 0K erase to the row's end",
     kRows + "\x1b[K\x1b[3;8H\x1b[0K",
     {"0123456789", "abc", "ABCDEFG"},
     {},
     8,
     3},
    {"1K erases the row up to the cursor",
     kRows + "\x1b[1K",
     {"0123456789", "    efghij", "ABCDEFGHIJ"},
     {},
     4,
     2},
    {"2K erases the whole row", kRows + "\x1b[2K", {"0123456789", "", "ABCDEFGHIJ"}, {}, 4, 2},
    {"erased cells take TextAttr",
     "\x1b[1;33;44m\x1b[2J\x1b[0m\x1b[2;1H\x1b[K",
     {},
     {{1, 1, 0x1E}, {80, 25, 0x1E}, {1, 2, 0x07}, {80, 2, 0x07}},
     1,
     2},
    {"X erases characters from the cursor, not past the edge",
     kRows + "\x1b[3X\x1b[1;8H\x1b[99X",
     {"0123456", "abc   ghij", "ABCDEFGHIJ"},
     {},
     8,
     1},

    // Inserting and deleting.
    {"@ inserts blanks at the cursor",
     kRows + "\x1b[2@",
     {"0123456789", "abc  defghij", "ABCDEFGHIJ"},
     {},
     4,
     2},
    {"@ pushes the row's end out at the right edge",
     "\x1b[1;78Hxyz\x1b[1;78H\x1b[@",
     {std::string(78, ' ') + "xy"},
     {},
     78,
     1},
    {"P deletes characters and blanks come in at the right edge",
     kRows + "\x1b[2P",
     {"0123456789", "abcfghij", "ABCDEFGHIJ"},
     {},
     4,
     2},
    {"L inserts blank lines at the cursor's row",
     kRows + "\x1b[L",
     {"0123456789", "", "abcdefghij", "ABCDEFGHIJ"},
     {},
     4,
     2},
    {"L pushes the window's last rows out", kRows + "\x1b[99L", {"0123456789"}, {}, 4, 2},
    {"M with a count deletes lines, rows below move up",
     kRows + "\x1b[1M",
     {"0123456789", "ABCDEFGHIJ"},
     {},
     4,
     2},
    {"0M deletes one line, 2M two", kRows + "\x1b[0M\x1b[1;1H\x1b[2M", {}, {}, 1, 1},

    // Colours.
    {"SGR sets bright, foreground and background, 0 and an empty list reset",
     "\x1b[1;33;44mA\x1b[0mB\x1b[31mC\x1b[1mD\x1b[mE",
     {"ABCDE"},
     {{1, 1, 0x1E}, {2, 1, 0x07}, {3, 1, 0x04}, {4, 1, 0x0C}, {5, 1, 0x07}},
     6,
     1},
    {"an empty parameter is 0", "\x1b[1;44;;34mA", {"A"}, {{1, 1, 0x01}}, 2, 1},
    {"ANSI colour order becomes DOS colour numbers",
     "\x1b[30;47mA\x1b[34;41mB\x1b[32;46mC\x1b[36;42mD\x1b[33;45mE\x1b[35;43mF\x1b[37;40mG"
     "\x1b[1;30mH\x1b[33mI",
     {"ABCDEFGHI"},
     {{1, 1, 0x70},
      {2, 1, 0x41},
      {3, 1, 0x32},
      {4, 1, 0x23},
      {5, 1, 0x56},
      {6, 1, 0x65},
      {7, 1, 0x07},
      {8, 1, 0x08},
      {9, 1, 0x0E}},
     10,
     1},
    {"reverse swaps the colours and bright stays with the shown foreground",
     "\x1b[1;31;42;7mA\x1b[27mB\x1b[0;7mC",
     {"ABC"},
     {{1, 1, 0x4A}, {2, 1, 0x2C}, {3, 1, 0x70}},
     4,
     1},
    {"concealed shows the background's colour without intensity",
     "\x1b[1;33;44;8mA\x1b[28mB\x1b[0;31;44;7;8mC",
     {"ABC"},
     {{1, 1, 0x11}, {2, 1, 0x1E}, {3, 1, 0x44}},
     4,
     1},
    {"blink is bit 7 whatever else is on",
     "\x1b[5;36mA\x1b[25mB\x1b[5;7mC",
     {"ABC"},
     {{1, 1, 0x83}, {2, 1, 0x03}, {3, 1, 0xB0}},
     4,
     1},
    {"22, 39 and 49 undo bright, the foreground and the background",
     "\x1b[1;32;45mA\x1b[22mB\x1b[39mC\x1b[49mD",
     {"ABCD"},
     {{1, 1, 0x5A}, {2, 1, 0x52}, {3, 1, 0x57}, {4, 1, 0x07}},
     5,
     1},
    {"38;2;r;g;b and 48;2;r;g;b take the nearest VGA colour, a list cut short stops them",
     "\x1b[38;2;255;255;85mA\x1b[48;2;0;0;170mB\x1b[38;2;1;2mC",
     {"ABC"},
     {{1, 1, 0x0E}, {2, 1, 0x1E}, {3, 1, 0x1E}},
     4,
     1},
    {"38 and 48 take their arguments with them, unknown codes go one by one",
     "\x1b[38;5;1;32mA\x1b[48;2;255;0;0;44mB\x1b[0;4;3;90;2;34mC",
     {"ABC"},
     {{1, 1, 0x02}, {2, 1, 0x12}, {3, 1, 0x01}},
     4,
     1},
    {"38;5;n and 48;5;n take the nearest VGA colour, 8 for a background",
     "\x1b[38;5;9mA\x1b[48;5;4mB\x1b[38;5;226mC\x1b[48;5;232;38;5;255mD\x1b[48;5;12mE"
     "\x1b[38;5;0mF\x1b[48;5mG",
     {"ABCDEFG"},
     {{1, 1, 0x0C},
      {2, 1, 0x1C},
      {3, 1, 0x1E},
      {4, 1, 0x0F},
      {5, 1, 0x1F},
      {6, 1, 0x10},
      {7, 1, 0x10}},
     8,
     1},
    {"?33h turns ice colours on: a background of the 16, its intensity in the blink bit",
     "\x1b[?33h\x1b[48;5;12mA\x1b[0;255;85;85tB\x1b[?33l\x1b[0;48;5;12mC\x1b[?33h\x1b[5mD",
     {"ABCD"},
     {{1, 1, 0x97}, {2, 1, 0xC7}, {3, 1, 0x17}, {4, 1, 0x97}},
     5,
     1},
    {"PabloDraw colours take the nearest VGA colour, 8 for a background",
     "\x1b[1;255;255;85tA\x1b[0;0;0;170tB\x1b[0;255;255;255tC\x1b[1;999;0;0tD"
     "\x1b[2;1;2;3tE\x1b[1;2;3tF",
     {"ABCDEF"},
     {{1, 1, 0x0E}, {2, 1, 0x1E}, {3, 1, 0x7E}, {4, 1, 0x74}, {5, 1, 0x74}, {6, 1, 0x74}},
     7,
     1},

    // Wrapping.
    {"?7l keeps output on the row, the edge column overwritten",
     "\x1b[?7l" + std::string(85, 'a') + "B",
     {std::string(79, 'a') + "B"},
     {},
     80,
     1},
    {"?7h wraps again, =7l is taken as well",
     "\x1b[=7l" + std::string(80, 'a') + "\x1b[?7hxy",
     {std::string(79, 'a') + "x", "y"},
     {},
     2,
     2},

    // Swallowed.
    {"queries, cursor visibility, modes and other well-formed sequences do nothing",
     "A\x1b[?25lB\x1b[?25hC\x1b[6nD\x1b[5nE\x1b[cF\x1b[0cG\x1b[>cH\x1b[=3hI\x1b[3JJ\x1b[1 qK"
     "\x1b[!pL\x1b[?1049hM\x1b[4:3mN\x1b[?7;25lO\x1b[2NP",
     {"ABCDEFGHIJKLMNOP"},
     {{16, 1, 0x07}},
     17,
     1},
    {"key reassignment never does anything, strings and all",
     "\x1b[0;68;\"dir\";13pA\x1b[65;66pB\x1b[\"echo m; H\"pC\x1b[13;'del *.*';13pD",
     {"ABCD"},
     {{4, 1, 0x07}},
     5,
     1},
    {"music after CSI M or CSI N runs to Ctrl-N",
     "A\x1b[MFT120O3L8CDE<G#\x0e"
     "B\x1b[NL4C.D\x0e"
     "C",
     {"ABC"},
     {},
     4,
     1},
    {"music ends before a line end, which still acts", "\x1b[MT120\r\nX", {"", "X"}, {}, 2, 2},

    // The line's speed.
    {"the line's speed changes nothing on the screen",
     "ab\x1b[0;6*rc\x1b[*r\x1b[1;2*rd",
     {"abcd"},
     {{3, 1, 0x07}},
     5,
     1},

    // Malformed and hostile.
    {"16 parameters act, 17 do nothing",
     "\x1b[" + Repeat("0;", 15) + "31mA\x1b[" + Repeat("0;", 16) + "32mB",
     {"AB"},
     {{1, 1, 0x04}, {2, 1, 0x04}},
     3,
     1},
    {"64 bytes of parameters act, 65 do nothing",
     "\x1b[" + std::string(62, '0') + "31mA\x1b[" + std::string(63, '0') + "32mB",
     {"AB"},
     {{1, 1, 0x04}, {2, 1, 0x04}},
     3,
     1},
    {"a parameter byte out of place makes the sequence do nothing",
     "\x1b[1?2mA\x1b[1 1mB\x1b[31\"2mC",
     {"ABC"},
     {{3, 1, 0x07}},
     4,
     1},
    {"OSC 52 is an ESC glyph and text, its bell rings",
     "\x1b]52;c;SGVsbG8=\x07",
     {"\x1b]52;c;SGVsbG8="},
     {},
     16,
     1,
     1},
    {"DCS is an ESC glyph and text", "\x1bP1$qm\x1b\\", {"\x1bP1$qm\x1b\\"}, {}, 9, 1},
    {"the C1 byte 0x9B is a glyph",
     "\x9b"
     "31mX",
     {"\x9b"
      "31mX"},
     {{5, 1, 0x07}},
     6,
     1},
    {"an ESC not followed by [, 7 or 8 is a glyph",
     "\x1bXa\x1b\xb0\x1b\x1b[31mA",
     {"\x1bXa\x1b\xb0\x1b"
      "A"},
     {{7, 1, 0x04}},
     8,
     1},
    {"an ESC inside a sequence starts a new one", "\x1b[1;3\x1b[32mA", {"A"}, {{1, 1, 0x02}}, 2, 1},
    {"a control code ends a sequence and acts",
     "\x1b[31\r\nA\x1b[1;\x07"
     "B",
     {"", "AB"},
     {{1, 2, 0x07}},
     3,
     2,
     1},
    {"DEL or a byte above 127 ends a sequence and shows",
     "\x1b[3\x7f"
     "A\x1b[3\xdb",
     {"\x7f"
      "A\xdb"},
     {},
     4,
     1},
};

struct Outcome {
  std::string dump;
  int x, y;
  std::uint8_t attr;
  int bells;
};

Outcome Feed(const std::string& input, bool byte_by_byte) {
  HeadlessConsole h;
  h.console.set_ansi(true);
  if (byte_by_byte) {
    for (const char c : input) h.console.write(c);
  } else {
    h.console.write(input);
  }
  return {h.dump(), h.console.WhereX(), h.console.WhereY(), h.console.TextAttr(),
          h.backend.bells()};
}

TEST(AnsiSequences, LeaveTheScreenOfTheTableWhetherWrittenWholeOrByteByByte) {
  for (const ScreenCase& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    HeadlessConsole h;
    h.console.set_ansi(true);
    h.console.write(c.input);
    for (int y = 0; y < 25; ++y) {
      const std::string want = y < static_cast<int>(c.rows.size()) ? c.rows[y] : "";
      EXPECT_EQ(h.row(y), want) << "row " << y + 1 << "\n" << h.dump();
    }
    for (const AttrAt& a : c.attrs) {
      EXPECT_EQ(h.cell(a.x - 1, a.y - 1).attr, a.attr) << "at " << a.x << "," << a.y;
    }
    EXPECT_EQ(h.console.WhereX(), c.x);
    EXPECT_EQ(h.console.WhereY(), c.y);
    EXPECT_EQ(h.backend.bells(), c.bells);

    const Outcome whole = Feed(c.input, false);
    const Outcome bytes = Feed(c.input, true);
    EXPECT_EQ(bytes.dump, whole.dump);
    EXPECT_EQ(std::pair(bytes.x, bytes.y), std::pair(whole.x, whole.y));
    EXPECT_EQ(bytes.attr, whole.attr);
    EXPECT_EQ(bytes.bells, whole.bells);
  }
}

TEST(AnsiSequences, AMegabyteParameterListIsReadToItsEndAndDoesNothing) {
  const std::string list = "\x1b[" + Repeat("1;", 512 * 1024) + "31mX";
  for (const std::size_t piece : {list.size(), std::size_t{4096}, std::size_t{7}}) {
    HeadlessConsole h;
    h.console.set_ansi(true);
    for (std::size_t i = 0; i < list.size(); i += piece) h.console.write(list.substr(i, piece));
    EXPECT_EQ(h.row(0), "X") << "pieces of " << piece;
    EXPECT_EQ(h.cell(0, 0).attr, 0x07);
  }
}

TEST(AnsiSequences, ColoursTheProgramSetsItselfAreTheStartOfTheNextSgr) {
  HeadlessConsole h;
  h.console.set_ansi(true);
  h.console.write("\x1b[7m");
  h.console.SetTextAttr(0x1E);  // as a pipe code does it
  h.console.write("\x1b[5mA");
  h.console.TextColor(4);
  h.console.write("B\x1b[1mC");
  EXPECT_EQ(h.cell(0, 0).attr, 0x9E);
  EXPECT_EQ(h.cell(1, 0).attr, 0x14);
  EXPECT_EQ(h.cell(2, 0).attr, 0x1C);
}

TEST(AnsiMode, IsOffAtStartAndTurningItOffShowsAWaitingEscAndWrapsAgain) {
  HeadlessConsole h;
  EXPECT_FALSE(h.console.ansi());
  h.console.write("\x1b[31mA");
  EXPECT_EQ(h.row(0), "\x1b[31mA");
  EXPECT_EQ(h.cell(5, 0).attr, 0x07);

  h.console.set_ansi(true);
  h.console.write("\r\n\x1b[?7l" + std::string(81, 'w') + "\x1b");
  h.console.set_ansi(false);
  EXPECT_FALSE(h.console.ansi());
  EXPECT_TRUE(h.console.wrap());
  EXPECT_EQ(h.row(1), std::string(79, 'w') + "\x1b");
  EXPECT_EQ(h.row(2), "");
  h.console.write("\r\n\x1b[2J");
  EXPECT_EQ(h.row(2), "\x1b[2J");
}

// A prompt drawn while a sequence is half read, wrapping off and a reverse rendition on:
// it shows as written and wraps, and the file's sequence and state go on after it.
TEST(AnsiMode, OutputWhileHeldBypassesTheInterpreterWhoseStateWaits) {
  HeadlessConsole h;
  h.console.set_ansi(true);
  h.console.write("\x1b[7;34m\x1b[?7lA\x1b[2;");
  h.console.hold_ansi(true);
  EXPECT_TRUE(h.console.wrap());
  h.console.SetTextAttr(0x0E);
  h.console.write("\x1b[1m" + std::string(80, 'p'));
  h.console.SetTextAttr(0x10);  // as a prompt leaves the colours it found
  h.console.hold_ansi(false);
  EXPECT_FALSE(h.console.wrap());
  h.console.write("5H\x1b[27mB" + std::string(80, 'w'));
  EXPECT_EQ(h.row(0).substr(0, 5), "A\x1b[1m");
  EXPECT_EQ(h.cell(1, 0).attr, 0x0E);
  EXPECT_EQ(h.row(1), "ppppB" + std::string(75, 'w'))
      << "the prompt wrapped; CSI 2;5 H then wrote over it, wrapping off again";
  EXPECT_EQ(h.cell(4, 1).attr, 0x01) << "reverse was still on: 27 gives blue on black";
  EXPECT_EQ(h.row(2), "");
}

TEST(AnsiMode, CtrlBreakInsideASequenceStillShowsItsCaretC) {
  HeadlessConsole h;
  h.console.set_ansi(true);
  h.console.write("\x1b[3");
  h.backend.press_break_now();
  EXPECT_EQ(exit_code_of([&] { h.console.write("1m"); }), 255);
  EXPECT_EQ(h.row(0), "^C");
}

// A pace that lets a few bytes go at a time and notes what it is asked and told.
struct NotingPace : LinePace {
  std::size_t take(std::size_t n) override {
    const std::size_t taken = std::min<std::size_t>(n, 3);
    events.push_back("take " + std::to_string(taken));
    return taken;
  }
  void set_speed(long bits) override { events.push_back("speed " + std::to_string(bits)); }
  std::vector<std::string> events;
};

TEST(AnsiMode, TheLineSpeedSequenceSetsThePaceBeforeTheNextByte) {
  struct Case {
    const char* parameters;
    long speed;  // -1: none is set
  };
  const Case cases[] = {
      {"", 0},        {"0", 0},       {"0;0", 0},      {";1", 300},      {"0;2", 600},
      {"0;3", 1200},  {"0;4", 2400},  {"0;5", 4800},   {"0;6", 9600},    {"0;7", 19200},
      {"0;8", 38400}, {"0;9", 57600}, {"0;10", 76800}, {"0;11", 115200}, {"0;12", -1},
      {"1;4", -1},    {"2;4", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    HeadlessConsole h;
    NotingPace pace;
    h.console.set_pace(&pace);
    h.console.set_ansi(true);
    const std::string sequence = std::string("\x1b[") + c.parameters + "*r";
    h.console.write("ab" + sequence + "cd");
    std::vector<std::string> expected = {"take 2"};
    expected.insert(expected.end(), sequence.size(), "take 1");
    if (c.speed >= 0) expected.push_back("speed " + std::to_string(c.speed));
    expected.push_back("take 2");
    EXPECT_EQ(pace.events, expected);
    EXPECT_EQ(h.row(0), "abcd");
  }
}

// As fast as can be until the file sets a speed: the text goes whole up to the speed
// sequence's end, also when the sequence is split between writes.
struct UnlimitedUntilSet : NotingPace {
  void set_speed(long bits) override {
    NotingPace::set_speed(bits);
    speed = bits;
  }
  bool limited() const override { return speed > 0; }
  long speed = 0;
};

TEST(AnsiMode, AsFastAsCanBeTheTextGoesWholeUpToTheSpeedSequence) {
  for (const std::size_t split : {std::size_t{0}, std::size_t{8}, std::size_t{9}}) {
    SCOPED_TRACE(split);
    HeadlessConsole h;
    UnlimitedUntilSet pace;
    h.console.set_pace(&pace);
    h.console.set_ansi(true);
    const std::string text = "ab\x1b[0;4*rcdefg";
    if (split == 0) {
      h.console.write(text);
    } else {
      h.console.write(text.substr(0, split));
      h.console.write(text.substr(split));
    }
    // Before the speed, at most the bytes of a sequence split between writes are taken one
    // by one; after it, the five bytes that follow are paced.
    const auto speed = std::find(pace.events.begin(), pace.events.end(), "speed 2400");
    ASSERT_NE(speed, pace.events.end());
    EXPECT_LE(speed - pace.events.begin(), 1);
    EXPECT_EQ(std::vector<std::string>(speed + 1, pace.events.end()),
              (std::vector<std::string>{"take 3", "take 2"}));
    EXPECT_EQ(h.row(0), "abcdefg");
  }
}

TEST(AnsiMode, PacedOutputIsTheSameOutputInThePacesPieces) {
  HeadlessConsole plain;
  plain.console.set_ansi(true);
  HeadlessConsole paced;
  NotingPace pace;
  paced.console.set_pace(&pace);
  paced.console.set_ansi(true);
  const std::string art = "\x1b[2J\x1b[1;31mred\x1b[5;5Hthere\x1b[0m, then plain text\r\n\x1b[7";
  plain.console.write(art);
  paced.console.write(art);
  EXPECT_EQ(paced.dump(), plain.dump());
  paced.console.set_ansi(false);
  pace.events.clear();
  const std::string text = "without the mode, in pieces of three";
  paced.console.write(text);
  EXPECT_EQ(pace.events.size(), (text.size() + 2) / 3);
}

// A stream back end keeps no screen: the text reaches it, the sequences never do.
struct StreamBackend : HeadlessBackend {
  TextStream* text_stream() override { return this; }
  void text(std::uint8_t attr, bool, std::string_view cp437) override {
    chunks.emplace_back(attr, std::string(cp437));
  }
  std::vector<std::pair<std::uint8_t, std::string>> chunks;
};

TEST(AnsiMode, OnAStreamHandsOnTheTextInItsColoursAndNoSequence) {
  StreamBackend backend;
  Console console(backend);
  console.set_ansi(true);
  console.write("\x1b[1;31mHi\x1b[2J\x1b[5;5H\x1b[2Myo\x1b[0m\r\n");
  std::string all;
  for (const auto& [attr, text] : backend.chunks) all += text;
  EXPECT_EQ(all, "Hiyo\r\n");
  EXPECT_EQ(backend.chunks.front(), (std::pair<std::uint8_t, std::string>{0x0C, "Hi"}));
}

// The mode's operations keep to the window: a screen of letters, a window of columns
// 5-12 and rows 2-6, and what each sequence leaves on rows 1-7.
struct WindowCase {
  const char* behaviour;
  std::string input;
  std::vector<std::string> rows;  // rows 1-7
  int x, y;                       // window-relative
};

TEST(AnsiSequences, KeepToTheWindow) {
  const std::string full = "abcdefghijklmnop";
  const WindowCase cases[] = {
      {"positions are window-relative and clamped to it",
       "\x1b[99;99H",
       {full, full, full, full, full, full, full},
       8,
       5},
      {"2J clears the window only",
       "\x1b[2J",
       {full, "abcd        mnop", "abcd        mnop", "abcd        mnop", "abcd        mnop",
        "abcd        mnop", full},
       1,
       1},
      {"0J and 1K stop at the window's edges",
       "\x1b[2;3H\x1b[J\x1b[1;3H\x1b[1K",
       {full, "abcd   hijklmnop", "abcdef      mnop", "abcd        mnop", "abcd        mnop",
        "abcd        mnop", full},
       3,
       1},
      {"L and M move the window's rows only",
       "\x1b[2;1H\x1b[L\x1b[5;1H\x1b[1M",
       {full, full, "abcd        mnop", full, full, "abcd        mnop", full},
       1,
       5},
      {"@ and P move the window's cells only",
       "\x1b[1;3H\x1b[2@\x1b[2;3H\x1b[2P",
       {full, "abcdef  ghijmnop", "abcdefijkl  mnop", full, full, full, full},
       3,
       2},
      {"K and X stop at the right edge",
       "\x1b[1;5H\x1b[K\x1b[2;7H\x1b[9X",
       {full, "abcdefgh    mnop", "abcdefghij  mnop", full, full, full, full},
       7,
       2},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    HeadlessConsole h;
    for (int i = 0; i < 7; ++i) h.console.write_line(full);
    h.console.Window(5, 2, 12, 6);
    h.console.set_ansi(true);
    h.console.write(c.input);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(h.row(y), c.rows[y]) << "row " << y + 1;
    EXPECT_EQ(h.console.WhereX(), c.x);
    EXPECT_EQ(h.console.WhereY(), c.y);
  }
}

TEST(AnsiSequences, CellsTheTerminalShowedBeforeBecomePlainBlanksWhenMoved) {
  HeadlessBackend backend(HeadlessBackend::UnknownCells{});
  Console console(backend);
  console.set_ansi(true);
  console.write("ab\x1b[1;1H\x1b[2@\x1b[3;1H\x1b[L");
  EXPECT_EQ(row_trimmed(console.screen(), 0), "  ab");
  EXPECT_TRUE(console.screen().at(10, 0).known);
  EXPECT_TRUE(console.screen().at(10, 0).plain);
  EXPECT_TRUE(console.screen().at(10, 3).known);
  EXPECT_FALSE(console.screen().at(10, 1).known);  // a row nothing moved
}

// The screen with each cell's glyph in UTF-8 and its attribute in hex, then the cursor
// and TextAttr: the form of the golden screens.
std::string glyph_dump(const Console& console) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const Screen& screen = console.screen();
  std::string dump;
  for (int y = 0; y < screen.rows(); ++y) {
    std::string text;
    std::string attrs;
    for (int x = 0; x < kScreenCols; ++x) {
      const Cell& cell = screen.at(x, y);
      text += cp437_glyph_utf8(cell.ch);
      attrs += kHex[cell.attr >> 4];
      attrs += kHex[cell.attr & 15];
    }
    dump += (y < 9 ? " " : "") + std::to_string(y + 1) + " |" + text + "|\n   " + attrs + "\n";
  }
  dump += "cursor " + std::to_string(console.WhereX()) + "," + std::to_string(console.WhereY()) +
          " attr " + kHex[console.TextAttr() >> 4] + kHex[console.TextAttr() & 15] + "\n";
  return dump;
}

TEST(AnsiArt, TheBundledArtLeavesItsGoldenScreenCellByCell) {
  std::string art = test_support::source_file("samples/ART.ANS");
  art.erase(art.find('\x1a'));  // the SAUCE record after Ctrl-Z is no part of the text
  const std::string golden = test_support::source_file("tests/console/ansi_art.screen");
  for (const std::size_t piece : {art.size(), std::size_t{61}, std::size_t{1}}) {
    HeadlessConsole h;
    h.console.set_ansi(true);
    for (std::size_t i = 0; i < art.size(); i += piece) h.console.write(art.substr(i, piece));
    const std::string actual = glyph_dump(h.console);
    if (actual != golden) {
      const std::string path = std::string(TINCTA_BINARY_DIR) + "/ansi_art.screen.actual";
      std::ofstream(path, std::ios::binary) << actual;
      ADD_FAILURE() << "pieces of " << piece << ": the screen differs from the golden one; "
                    << "it is in " << path;
    }
  }
}

}  // namespace
}  // namespace tincta
