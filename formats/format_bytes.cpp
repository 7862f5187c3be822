#include "formats/format_bytes.h"

namespace tincta::format_bytes {

Palette16 dac_palette(Bytes b, std::size_t at, const std::array<std::uint8_t, 16>& map) {
  Palette16 colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::size_t entry = at + 3 * std::size_t{map[i]};
    colours[i] = Rgb{dac_level(b[entry]), dac_level(b[entry + 1]), dac_level(b[entry + 2])};
  }
  return colours;
}

ImageFont font_at(Bytes b, std::size_t at, int height, int glyphs) {
  ImageFont font{height, glyphs, {}};
  const std::size_t size = static_cast<std::size_t>(height) * static_cast<std::size_t>(glyphs);
  font.rows.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                   b.begin() + static_cast<std::ptrdiff_t>(at + size));
  return font;
}

void pairs_as_rows(Bytes b, std::size_t at, std::size_t end, TextImage& image) {
  if (end <= at) return;
  const std::size_t pairs = (end - at) / 2;
  image.cells.reserve(image.cells.size() + pairs + static_cast<std::size_t>(image.width));
  for (std::size_t i = 0; i < pairs; ++i)
    image.cells.push_back(ImageCell{b[at + 2 * i], b[at + 2 * i + 1]});
  fill_last_row(image);
}

void fill_last_row(TextImage& image) {
  const std::size_t width = static_cast<std::size_t>(image.width);
  const std::size_t over = image.cells.size() % width;
  if (over != 0) image.cells.resize(image.cells.size() + width - over, ImageCell{});
}

void add_problem(TextImage& image, FormatProblem::Kind kind, std::uint64_t offset,
                 std::string text) {
  image.problems.push_back(FormatProblem{kind, offset, std::move(text)});
}

}  // namespace tincta::format_bytes
