#include "formats/binary_text.h"

#include "formats/format_bytes.h"

namespace tincta {

TextImage load_binary_text(std::span<const std::uint8_t> data, int width, bool ice) {
  TextImage image;
  image.width = width >= 1 ? width : kBinaryTextWidth;
  image.ice = ice;
  format_bytes::pairs_as_rows(data, 0, data.size(), image);
  if (data.size() % 2 != 0)
    format_bytes::add_problem(image, FormatProblem::Kind::kSize, data.size() - 1,
                              "the data ends with half a cell (an odd number of bytes)");
  return image;
}

}  // namespace tincta
