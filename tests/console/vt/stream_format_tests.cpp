// The plain stream written when output is not a terminal: colours as SGR only once the
// program chose some, restated on every line and reset before its line feed, glyphs as
// UTF-8, line feeds as line ends, no acting codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/vt/sgr.h"
#include "console/vt/stream_format.h"

namespace tincta {
namespace {

struct Piece {
  std::uint8_t attr;
  std::string_view text;
  bool plain = false;  // written before the program set a colour of its own
};

std::string Stream(bool colour, std::initializer_list<Piece> pieces, bool ice = false) {
  StreamFormat format(colour, ice);
  std::string out;
  for (const Piece& p : pieces) format.append(p.attr, p.plain, p.text, out);
  format.finish(out);
  return out;
}

TEST(StreamFormat, WritesPlainTextAndTheDefaultPairInTheReadersColours) {
  EXPECT_EQ(Stream(true, {{0x07, "usage: Tincta FILE\r\n", true}}), "usage: Tincta FILE\n");
  EXPECT_EQ(Stream(true, {{0x07, "a\r\n", true}, {0x1E, "b"}, {0x07, "c"}, {0x8C, "d"}}),
            "a\n\x1b[93;44mb\x1b[0mc\x1b[91;40;5md\x1b[0m");
}

TEST(StreamFormat, SendsColoursOnlyBeforeSomethingShows) {
  EXPECT_EQ(Stream(true, {{0x1E, "\r\n"}, {0x4F, "x"}}), "\n\x1b[97;41mx\x1b[0m");
}

TEST(StreamFormat, EveryLineStatesItsColoursWithTheBackgroundAndEndsInTheReadersOwn) {
  EXPECT_EQ(Stream(true, {{0x1E, "one\r\ntwo\r\n\r\n"}, {0x1F, "w"}, {0x10, "k\r\n"}}),
            "\x1b[93;44mone\x1b[0m\n\x1b[93;44mtwo\x1b[0m\n\n\x1b[97;44mw\x1b[30mk\x1b[0m\n");
  // Bright white on black goes out with its black: on a light theme it stays readable.
  EXPECT_EQ(Stream(true, {{0x0F, "white\r\n"}, {0x07, "plain\r\n", true}}),
            "\x1b[97;40mwhite\x1b[0m\nplain\n");
}

TEST(StreamFormat, WritesGlyphsAndLeavesOutWhatActsOnAScreen) {
  EXPECT_EQ(
      Stream(false, {{0x07, std::string_view("\x01\x1b\x00\xff\xb0\x07\x08\rz\n", 10), true}}),
      "☺←  ░z\n");
}

TEST(StreamFormat, CellsAsTheyStandAreGlyphsEveryOneInItsOwnColours) {
  StreamFormat format(true);
  const Cell cells[] = {{0x0A, 0x1E}, {0x0D, 0x1E}, {0x07, 0x4F}, {'x', 0x07}};
  std::string out(StreamFormat::cells_room_for(std::size(cells)), '\0');
  out.resize(static_cast<std::size_t>(format.put_cells(cells, out.data()) - out.data()));
  format.finish(out);
  EXPECT_EQ(out, "\x1b[93;44m◙♪\x1b[97;41m•\x1b[0mx");
}

TEST(StreamFormat, WithIceColoursTheBlinkBitIsABrightBackground) {
  EXPECT_EQ(Stream(true, {{0x8C, "d"}, {0xF0, "e"}, {0x1E, "f"}}, true),
            "\x1b[91;100md\x1b[30;107me\x1b[93;44mf\x1b[0m");
}

// The stream's colour changes are the terminal's SGR between the pens its attributes
// stand for, sixteen colours deep, whatever came before.
TEST(StreamFormat, EveryColourChangeIsTheShortestSgrBetweenThePens) {
  for (const bool ice : {false, true}) {
    for (int from = 0; from < 256; ++from) {
      for (int to = 0; to < 256; ++to) {
        const auto a = static_cast<std::uint8_t>(from);
        const auto b = static_cast<std::uint8_t>(to);
        std::string expected = "x";
        append_sgr(expected, pen_for(a, a == 0x07, ice), pen_for(b, b == 0x07, ice),
                   ColourDepth::kSixteen);
        expected += "y";
        StreamFormat format(true, ice);
        std::string out;
        format.append(a, false, "x", out);
        const std::size_t first_pen = out.size() - 1;
        format.append(b, false, "y", out);
        ASSERT_EQ(out.substr(first_pen), expected)
            << "from " << from << " to " << to << " ice " << ice;
      }
    }
  }
}

TEST(StreamFormat, CopiesRunsOfEveryLengthUpToTheFirstByteThatIsNoAsciiGlyph) {
  // Runs are sought a vector and a word at a time: a stop at every place within them.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('!' + i % 90);
      std::string expected = text;
      text[at] = '\x7f';
      expected.replace(at, 1, "⌂");
      EXPECT_EQ(Stream(false, {{0x07, text, true}}), expected) << length << " " << at;
      text[at] = '\x1f';
      expected.replace(at, 3, "▼");
      EXPECT_EQ(Stream(false, {{0x07, text, true}}), expected) << length << " " << at;
    }
  }
}

TEST(StreamFormat, WithoutColourNeverSendsAnySgr) {
  EXPECT_EQ(Stream(false, {{0x1E, "blue"}, {0x8C, " blink"}}), "blue blink");
}

}  // namespace
}  // namespace tincta
