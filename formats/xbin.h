// XBin (.XB): an 11-byte header ("XBIN", Ctrl-Z, the width and height in cells, the
// font's height, the flags), then as the flags say a palette (16 colours of 6-bit red,
// green and blue), a font (256 or 512 glyphs of the header's height) and the cells,
// raw pairs or compressed row by row in runs of up to 64: a count byte whose top two
// bits say what repeats (nothing, the character, the attribute, or both).
// The flag for non-blink mode gives ice colours; with 512 glyphs, bit 3 of an attribute
// picks the second 256 (the VGA's own rule).
#pragma once

#include <cstdint>
#include <span>

#include "formats/text_image.h"

namespace tincta {

inline constexpr std::size_t kXbinHeaderSize = 11;

// Whether `data` begins as an XBin does.
bool is_xbin(std::span<const std::uint8_t> data);

// `data` is the file without its SAUCE record. A file that is no XBin gives no cells
// and a header problem.
TextImage load_xbin(std::span<const std::uint8_t> data);

}  // namespace tincta
