// One picture written in each dialect: a grid of cells (glyphs, foreground 0-15,
// background 0-7) and the file that draws it in ANSI and in each other board's codes, each
// form using what its dialect has (Avatar's repeats, with counts that are a CR, a LF and
// Ctrl-Z among them; cursor moves over blank runs; the heart's colour table where a
// colour is one of it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/code_scan.h"

namespace tincta::testing_forms {

struct PictureCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

inline constexpr int kPictureCols = 79;  // short of the wrap at column 80

using Picture = std::vector<std::vector<PictureCell>>;  // rows of kPictureCols cells

// A seeded picture of `rows` rows, with runs of 26, 13 and 10 equal cells among them.
Picture make_picture(std::uint32_t seed, int rows);

// The file that draws `picture` from the top of a cleared screen: in ANSI escape
// sequences for `Dialect::kBoard`, else in the dialect's codes.
std::string picture_file(const Picture& picture, Dialect dialect);

}  // namespace tincta::testing_forms
