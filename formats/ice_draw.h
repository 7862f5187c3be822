// iCE Draw (.IDF): a 12-byte header ("\x04" "1.4", then the corners x1, y1, x2, y2 of the
// drawing, little-endian words), the cells as (character, attribute) pairs where the pair
// 01 00 starts a run (a word: how many times, then the pair repeated), row after row as
// wide as x2 - x1 + 1, then at the file's end a font of 256 glyphs 16 rows high and the
// sixteen colours in 6-bit red, green and blue. Always drawn with ice colours.
#pragma once

#include <cstdint>
#include <span>

#include "formats/text_image.h"

namespace tincta {

inline constexpr std::size_t kIceDrawHeaderSize = 12;
inline constexpr std::size_t kIceDrawTrailerSize = 256 * 16 + 48;

bool is_ice_draw(std::span<const std::uint8_t> data);

// `data` is the file without its SAUCE record.
TextImage load_ice_draw(std::span<const std::uint8_t> data);

}  // namespace tincta
