// What every loader's image keeps to, whatever the bytes: checked by each fuzz target.
#pragma once

#include <cstdlib>

#include "formats/text_image.h"

namespace tincta {

inline void check_image_bounds(const TextImage& image, std::size_t size) {
  if (image.width < 1) std::abort();
  const std::size_t width = static_cast<std::size_t>(image.width);
  if (image.cells.size() % width != 0) std::abort();
  // The cells a file can give, and the blanks that end its last row.
  if (image.cells.size() > kMostCellsPerByte * size + width) std::abort();
  if (!image.colours.empty() && image.colours.size() != image.cells.size()) std::abort();
  if (image.font) {
    const ImageFont& f = *image.font;
    if (f.height < 1 || f.height > kFontMaxHeight || (f.glyphs != 256 && f.glyphs != 512))
      std::abort();
    if (f.rows.size() != static_cast<std::size_t>(f.height) * static_cast<std::size_t>(f.glyphs))
      std::abort();
  }
  for (const FormatProblem& p : image.problems)
    if (p.offset > size || p.text.empty()) std::abort();
}

}  // namespace tincta
