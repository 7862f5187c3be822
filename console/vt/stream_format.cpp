#include "console/vt/stream_format.h"

#include <cstring>

#include "console/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tincta {
namespace {

constexpr std::uint8_t kLineFeed = 10;

// The glyphs of code page 437 that are ASCII as they stand, so that a run of them is
// copied whole.
constexpr bool is_ascii_glyph(std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte - 0x20) < 0x5F;
}

// The length of the run of ASCII glyphs at the start of `bytes`: most of a display
// file's text, sought sixteen bytes at a time where the machine has SSE2.
std::size_t ascii_run(const char* bytes, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Bytes 0x20-0x7E are those that, less 0xA0 (wrapping), are below -33 as signed bytes.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0xA0 - 0x100));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(0xA0 + 0x5F - 0x100));
  for (; i + 16 <= n; i += 16) {
    __m128i v;
    std::memcpy(&v, bytes + i, sizeof v);
    const __m128i in = _mm_cmplt_epi8(_mm_add_epi8(v, shift), limit);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(in)) ^ 0xFFFFu;
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < n && is_ascii_glyph(static_cast<std::uint8_t>(bytes[i]))) ++i;
  return i;
}

}  // namespace

void StreamFormat::append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out) {
  constexpr std::uint8_t kDefaultPair = 0x07;
  const Pen want = pen_for(attr, plain || attr == kDefaultPair, ice_);
  // The pen is set before a line's first glyph: from the default pen a colour's
  // foreground and background both differ from it, so both go out.
  bool pen_set = !colour_ || sent_ == want;
  auto set_pen = [&] {
    if (pen_set) return;
    append_sgr(out, sent_, want, ColourDepth::kSixteen);
    sent_ = want;
    pen_set = true;
  };
  const char* const bytes = cp437.data();
  const std::size_t n = cp437.size();
  std::size_t i = 0;
  while (i < n) {
    if (const std::size_t run = ascii_run(bytes + i, n - i); run > 0) {
      set_pen();
      out.append(bytes + i, run);
      i += run;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);
    switch (byte) {
      case kLineFeed:
        reset(out);
        out.push_back('\n');
        pen_set = !colour_ || sent_ == want;
        break;
      case 7:  // bells, backspaces and carriage returns have nothing to act on in a stream
      case 8:
      case 13:
        break;
      default:
        set_pen();
        out += cp437_glyph_utf8(byte);
        break;
    }
  }
}

void StreamFormat::reset(std::string& out) {
  if (sent_ == Pen{}) return;
  out += "\x1b[0m";
  sent_ = Pen{};
}

void StreamFormat::finish(std::string& out) {
  reset(out);
}

}  // namespace tincta
