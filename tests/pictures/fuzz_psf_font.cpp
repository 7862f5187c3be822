// Fuzzing the PSF reader with whatever a font file may hold, gzipped or not: it must never
// crash, and a font it accepts must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pictures/psf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tincta::PsfLoad load = tincta::parse_psf_font(std::span<const std::uint8_t>(data, size));
  if (load.font) {
    const int h = load.font->height;
    if (h < 1 || h > tincta::kPsfMaxHeight || load.font->rows.size() != 256u * h) std::abort();
  } else if (load.failure.reason.empty()) {
    std::abort();
  }
  return 0;
}
