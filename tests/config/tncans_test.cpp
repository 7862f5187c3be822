// The title image keeps to its layout: which rows hold what, in which characters and
// colours, all on black.
#include "config/tncans.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tincta {
namespace {

// Checks the title picture cell by cell against a table of row bands, each with its permitted
// columns, characters and colours. Char and Attr turn a 1-based row and column into an offset in
// IMAGEDATA and check no range, so callers must stay within 25 rows of 80 columns. The table
// leaves out row 23, which has a test of its own, and the two together cover the whole screen.
std::uint8_t Char(int row, int col) {  // 1-based
  return IMAGEDATA[static_cast<std::size_t>((row - 1) * 80 + (col - 1)) * 2];
}
// The attribute follows its character: row 2, column 3 is cell 82, with the character at 164 and
// the attribute at 165.
std::uint8_t Attr(int row, int col) {
  return IMAGEDATA[static_cast<std::size_t>((row - 1) * 80 + (col - 1)) * 2 + 1];
}

struct Band {
  const char* what;
  int first_row, last_row;
  int first_col, last_col;  // where anything but blanks may stand
  std::set<std::uint8_t> chars;
  std::set<std::uint8_t> attrs;
};

// Blank bands run from column 1 to column 0, an empty range, so a mark anywhere in them fails.
const Band kBands[] = {
    {"publisher banner", 1, 5, 4, 74, {223}, {0x01, 0x09}},
    {"blank", 6, 7, 1, 0, {}, {}},
    {"PRESENTS", 8, 13, 2, 75, {219, 201, 187, 200, 188, 205, 186}, {0x04}},
    {"blank", 14, 15, 1, 0, {}, {}},
    {"TINCTA", 16, 21, 6, 70, {219, 220, 223}, {0x0A}},
    {"blank", 22, 22, 1, 0, {}, {}},
    {"blank", 24, 25, 1, 0, {}, {}},
};

TEST(TitleImage, IsOneWholeScreen) {
  EXPECT_EQ(IMAGEDATA.size(), 4000u);
  EXPECT_EQ(IMAGEDATA_WIDTH * IMAGEDATA_DEPTH * 2, IMAGEDATA_LENGTH);
}

TEST(TitleImage, EachBandHoldsItsArtInItsCharactersAndColours) {
  for (const Band& band : kBands) {
    SCOPED_TRACE(band.what);
    std::set<std::uint8_t> seen_attrs;
    int marks = 0;
    for (int row = band.first_row; row <= band.last_row; ++row)
      for (int col = 1; col <= 80; ++col) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
        const std::uint8_t ch = Char(row, col);
        if (ch == ' ') {
          EXPECT_EQ(Attr(row, col), 0x0F);
          continue;
        }
        ++marks;
        EXPECT_TRUE(col >= band.first_col && col <= band.last_col);
        EXPECT_TRUE(band.chars.count(ch)) << int(ch);
        EXPECT_TRUE(band.attrs.count(Attr(row, col))) << int(Attr(row, col));
        seen_attrs.insert(Attr(row, col));
      }
    EXPECT_EQ(marks > 0, !band.chars.empty());
    // The sets must be equal, so each listed colour has to occur; a listed character may be
    // absent.
    EXPECT_EQ(seen_attrs, band.attrs);  // the banner shows both of its blues
  }
}

TEST(TitleImage, RowTwentyThreeAsksForAKeyInLightCyan) {
  const std::string text = "Press any key to Continue....";
  for (int col = 1; col <= 80; ++col) {
    const std::size_t i = static_cast<std::size_t>(col - 1);
    if (i < text.size()) {
      EXPECT_EQ(Char(23, col), static_cast<std::uint8_t>(text[i]));
      EXPECT_EQ(Attr(23, col), 0x0B);
    } else {
      EXPECT_EQ(Char(23, col), ' ');
    }
  }
}

}  // namespace
}  // namespace tincta
