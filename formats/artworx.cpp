#include "formats/artworx.h"

#include "formats/format_bytes.h"

namespace tincta {
namespace {

// Which of the 64 EGA colours each text colour is, as the EGA's palette registers are
// set at start: brown is 20, the bright colours 56-63.
constexpr std::array<std::uint8_t, 16> kEgaColours = {0,  1,  2,  3,  4,  5,  20, 7,
                                                      56, 57, 58, 59, 60, 61, 62, 63};
constexpr std::size_t kPaletteAt = 1;
constexpr std::size_t kFontAt = kPaletteAt + 64 * 3;

}  // namespace

TextImage load_artworx(std::span<const std::uint8_t> data) {
  TextImage image;
  image.width = kArtworxWidth;
  image.ice = true;
  if (data.size() < kArtworxHeaderSize) {
    format_bytes::add_problem(image, FormatProblem::Kind::kTruncated, data.size(),
                              data.size() < kFontAt ? "the file ends within its palette"
                                                    : "the file ends within its font");
    return image;
  }
  image.palette = format_bytes::dac_palette(data, kPaletteAt, kEgaColours);
  image.font = format_bytes::font_at(data, kFontAt, 16, 256);
  format_bytes::pairs_as_rows(data, kArtworxHeaderSize, data.size(), image);
  if ((data.size() - kArtworxHeaderSize) % 2 != 0)
    format_bytes::add_problem(image, FormatProblem::Kind::kSize, data.size() - 1,
                              "the data ends with half a cell (an odd number of bytes)");
  return image;
}

}  // namespace tincta
