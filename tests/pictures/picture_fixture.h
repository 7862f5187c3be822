// What the picture writers' tests share: a few rows of cells with every colour, the
// line drawing, blink and glyphs that need escaping; the goldens; a PNG decoder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace tincta::picture_test {

using Row = std::array<Cell, kScreenCols>;

// The rows, and where some of their cells are (column, row).
std::vector<Row> fixture_rows();
inline constexpr int kSwatchRow = 0;      // a full block in colour c at column c, 0-15
inline constexpr int kLineRow = 1;        // 0xB0-0xDF from column 0, light cyan on blue
inline constexpr int kBlinkRow = 2;       // blinking cells, see kBlink...
inline constexpr int kBlinkBlockCol = 0;  // a full block, yellow blinking on black
inline constexpr int kBlinkBlankCol = 1;  // a blank, blinking on red (bright red with ice)

// The bytes of a golden file; with TINCTA_UPDATE_GOLDENS=1 in the environment the file
// is written from `fresh` first (and the test then compares it with itself).
std::string Golden(const std::string& name, const std::string& fresh);

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row
  std::string error;              // set when the bytes are no PNG
  std::array<std::uint8_t, 3> at(std::uint32_t x, std::uint32_t y) const;
};
Image decode_png(const std::string& bytes);

// An animated GIF decoded with giflib: each frame's rectangle and delay, and the canvas
// the frames make when each is drawn over the ones before.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay_cs = 0;
};
struct Animation {
  std::vector<GifFrame> frames;
  Image last;         // the canvas after the last frame
  int loops = -1;     // the loop extension's plays after the first (0: for ever); -1: none
  std::string error;  // set when the bytes are no GIF
};
Animation decode_gif(const std::string& bytes);

}  // namespace tincta::picture_test
