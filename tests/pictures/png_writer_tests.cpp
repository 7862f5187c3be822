// The PNG of a picture: the fixture's pixels against goldens at both cell widths (compared
// decoded, not byte by byte), and the VGA look checked cell by cell: palette, the ninth
// column, blink in its visible phase, ice colours; a picture without rows; write failures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/vga_look.h"
#include "pictures/png_writer.h"
#include "tests/pictures/picture_fixture.h"
#include "tests/pictures/test_fonts.h"

namespace tincta {
namespace {

using picture_test::decode_png;
using picture_test::fixture_rows;
using picture_test::Image;
using Rgb3 = std::array<std::uint8_t, 3>;

PsfFont test_font(int height = 16) {
  PsfLoad load = parse_psf_font(test_fonts::psf2_bytes(test_fonts::table_font(height)));
  EXPECT_TRUE(load.font) << load.failure.reason;
  return load.font.value_or(PsfFont{});
}

// The PNG bytes of `rows`, or the writer's message after "error: ".
std::string Png(const std::vector<picture_test::Row>& rows, const PsfFont& font, PngLook look) {
  std::string bytes;
  PngWriter writer(font, look, [&](std::string_view b) {
    bytes.append(b);
    return true;
  });
  for (const auto& row : rows) writer.add_row(row.data());
  const std::string error = writer.finish().reason;
  return error.empty() ? bytes : "error: " + error;
}

Rgb3 Vga(int colour) {
  const Rgb& c = kVgaPalette[static_cast<std::size_t>(colour)];
  return {c.r, c.g, c.b};
}

// The first pixel where two images differ, as text, or "" when they are the same.
std::string first_difference(const Image& got, const Image& want, int cell_width) {
  if (got.width != want.width || got.height != want.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", wanted " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  for (std::uint32_t y = 0; y < got.height; ++y) {
    for (std::uint32_t x = 0; x < got.width; ++x) {
      if (got.at(x, y) != want.at(x, y)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " (cell " +
               std::to_string(x / static_cast<std::uint32_t>(cell_width)) + "," +
               std::to_string(y / 16) + ") differs";
      }
    }
  }
  return "";
}

TEST(PngWriter, TheFixtureLooksAsItsGoldensAtEightAndNinePixels) {
  const PsfFont font = test_font();
  for (const int width : {8, 9}) {
    const std::string name = "fixture_" + std::to_string(width) + ".png";
    const std::string png = Png(fixture_rows(), font, PngLook{width, false});
    const Image got = decode_png(png);
    ASSERT_EQ(got.error, "") << name << ": " << png.substr(0, 80);
    const Image want = decode_png(picture_test::Golden(name, png));
    ASSERT_EQ(want.error, "") << "golden " << name;
    EXPECT_EQ(first_difference(got, want, width), "") << name;
  }
}

TEST(PngWriter, CellsShowTheVgaPaletteAndTheNinthColumnOfLineDrawing) {
  const PsfFont font = test_font();
  const Image image = decode_png(Png(fixture_rows(), font, PngLook{9, false}));
  ASSERT_EQ(image.error, "");
  EXPECT_EQ(image.width, 720u);
  EXPECT_EQ(image.height, 6u * 16);
  auto pixel = [&](int col, int row, int px, int py) {
    return image.at(static_cast<std::uint32_t>(col * 9 + px),
                    static_cast<std::uint32_t>(row * 16 + py));
  };
  for (int c = 0; c < 16; ++c) {
    for (const int px : {0, 7, 8}) {  // a full block fills all nine columns
      EXPECT_EQ(pixel(c, picture_test::kSwatchRow, px, 5), Vga(c)) << "colour " << c;
    }
  }
  EXPECT_EQ(Vga(6), (Rgb3{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
  // 0xC4 (column 0xC4 - 0xB0 of the line row) joins its neighbours, 0xB3 leaves the gap.
  const int line_row = picture_test::kLineRow;
  EXPECT_EQ(pixel(0xC4 - 0xB0, line_row, 8, 7), Vga(11));
  EXPECT_EQ(pixel(0xC4 - 0xB0, line_row, 8, 3), Vga(1));
  for (int py = 0; py < 16; ++py) EXPECT_EQ(pixel(0xB3 - 0xB0, line_row, 8, py), Vga(1));
  // Blink is drawn in its visible phase.
  EXPECT_EQ(pixel(picture_test::kBlinkBlockCol, picture_test::kBlinkRow, 4, 4), Vga(14));
  EXPECT_EQ(pixel(picture_test::kBlinkBlankCol, picture_test::kBlinkRow, 4, 4), Vga(4));
}

TEST(PngWriter, IceColoursTurnTheBlinkBitIntoABrightBackground) {
  const PsfFont font = test_font();
  const Image image = decode_png(Png(fixture_rows(), font, PngLook{8, true}));
  ASSERT_EQ(image.error, "");
  const auto y = static_cast<std::uint32_t>(picture_test::kBlinkRow * 16 + 4);
  EXPECT_EQ(image.at(picture_test::kBlinkBlankCol * 8 + 4, y), Vga(12));
  EXPECT_EQ(image.at(picture_test::kBlinkBlockCol * 8 + 4, y), Vga(14));
}

TEST(PngWriter, TheCellHeightIsTheFontsAndAPictureWithoutRowsIsOneBlankRow) {
  const Image short_cells = decode_png(Png(fixture_rows(), test_font(14), PngLook{8, false}));
  ASSERT_EQ(short_cells.error, "");
  EXPECT_EQ(short_cells.width, 640u);
  EXPECT_EQ(short_cells.height, 6u * 14);

  const Image empty = decode_png(Png({}, test_font(), PngLook{9, false}));
  ASSERT_EQ(empty.error, "");
  EXPECT_EQ(empty.width, 720u);
  EXPECT_EQ(empty.height, 16u);
  for (std::uint32_t y = 0; y < 16; ++y) EXPECT_EQ(empty.at(719, y), Vga(0));
}

TEST(PngWriter, AFailedWriteIsReportedAndEndsTheImage) {
  const PsfFont font = test_font();
  for (const std::size_t allowed : {0, 1, 3}) {
    std::size_t calls = 0;
    PngWriter writer(font, PngLook{}, [&](std::string_view) { return calls++ < allowed; });
    for (const auto& row : fixture_rows()) writer.add_row(row.data());
    const FileResult finished = writer.finish();
    EXPECT_EQ(finished.error, kDiskWriteError);
    EXPECT_EQ(finished.reason, "cannot write the PNG") << allowed << " writes allowed";
    EXPECT_EQ(calls, allowed + 1) << "nothing is written after the failure";
  }
}

TEST(RowSpool, RowsBeyondTheMemoryBoundComeBackInOrderThroughTheTemporaryFile) {
  RowSpool spool(3);
  std::array<Cell, kScreenCols> row{};
  for (int r = 0; r < 10; ++r) {
    for (int x = 0; x < kScreenCols; ++x) {
      row[static_cast<std::size_t>(x)] =
          Cell{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(x)};
    }
    ASSERT_TRUE(spool.append(row.data())) << spool.error();
  }
  EXPECT_EQ(spool.rows(), 10u);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(spool.rewind()) << spool.error();
    std::uint8_t out[kSpoolRowBytes];
    for (int r = 0; r < 10; ++r) {
      ASSERT_TRUE(spool.next(out)) << "row " << r << ": " << spool.error();
      EXPECT_EQ(out[0], r);
      EXPECT_EQ(out[2 * 79], r);
      EXPECT_EQ(out[2 * 79 + 1], 79);
    }
    EXPECT_FALSE(spool.next(out));
  }
}

}  // namespace
}  // namespace tincta
