// Artworx (.ADF): a version byte, the EGA's 64-colour palette (6-bit red, green and blue
// each) of which the sixteen text colours are the entries the EGA gives them by default,
// a font of 256 glyphs 16 rows high, then binary text 80 columns wide. Always drawn with
// ice colours.
#pragma once

#include <cstdint>
#include <span>

#include "formats/text_image.h"

namespace tincta {

inline constexpr int kArtworxWidth = 80;
inline constexpr std::size_t kArtworxHeaderSize = 1 + 64 * 3 + 256 * 16;

// `data` is the file without its SAUCE record.
TextImage load_artworx(std::span<const std::uint8_t> data);

}  // namespace tincta
