// Binary text (.BIN): the text mode's video memory as it stands, a character byte and
// an attribute byte a cell, row after row; nothing in the file says how wide a row is,
// so the SAUCE record does (its file type is half the width), and 160 columns when
// there is none. It carries no palette or font of its own; the record's flags say
// whether the blink bit brightens the background.
#pragma once

#include <cstdint>
#include <span>

#include "formats/text_image.h"

namespace tincta {

inline constexpr int kBinaryTextWidth = 160;

// `data` is the file without its SAUCE record (the record's data size).
TextImage load_binary_text(std::span<const std::uint8_t> data, int width = kBinaryTextWidth,
                           bool ice = false);

}  // namespace tincta
