// TNCANS: the configuration program's title screen, IMAGEDATA, a whole 80 x 25 text
// screen of (character, attribute) byte pairs, row by row from the top-left, ready to
// be painted as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tincta {

inline constexpr std::size_t IMAGEDATA_WIDTH = 80;
inline constexpr std::size_t IMAGEDATA_DEPTH = 25;
inline constexpr std::size_t IMAGEDATA_LENGTH = IMAGEDATA_WIDTH * IMAGEDATA_DEPTH * 2;

extern const std::array<std::uint8_t, IMAGEDATA_LENGTH> IMAGEDATA;

}  // namespace tincta
