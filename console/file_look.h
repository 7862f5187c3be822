// The look of the file being shown, beyond the attribute bytes of its cells: whether the
// blink bit blinks or brightens the background, how wide a character cell is drawn in a
// picture, and how many columns the file was drawn for. Settled by the viewer once the
// file is open and before its first cell is drawn (viewer/file_look.h), and handed to the
// back end through Console::set_look(), which every presenting back end obeys from then
// on (see Presenter::set_look in console/backend.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/vga_look.h"

namespace tincta {

// A VGA text font a file carries: `glyphs` (256 or 512) characters 8 pixels wide and
// `height` (1-32) high, one byte a pixel row, the leftmost pixel in bit 7. With 512 glyphs,
// bit 3 of a cell's attribute picks the second 256, as on the VGA.
struct GlyphFont {
  int height = 16;
  int glyphs = 256;
  std::vector<std::uint8_t> rows;  // glyphs * height bytes, glyph by glyph
};

inline constexpr int kGlyphFontMaxHeight = 32;

using Palette16 = std::array<Rgb, 16>;

struct FileLook {
  // Ice colours: the blink bit gives a bright background (colours 8-15) instead of
  // blinking.
  bool ice = false;
  // Pixels across a character cell in a picture: 9 as the VGA draws text, or 8.
  int cell_width = 9;
  // The width the file was drawn for. A back end that takes it (a picture, see
  // Presenter::takes_columns) draws that many columns; every other draws kScreenCols.
  int columns = kScreenCols;
  // The console font the file was drawn for, as the file names it ("IBM VGA"); empty
  // when it names none. A picture drawn with a font of its own takes the one that
  // matches, where there is one.
  std::string font{};
  // The file's own sixteen colours and font (a binary art format's), where it has them;
  // a picture draws with them, a terminal takes the nearest of its colours.
  std::optional<Palette16> palette{};
  std::shared_ptr<const GlyphFont> glyphs{};
};

}  // namespace tincta
