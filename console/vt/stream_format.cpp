#include "console/vt/stream_format.h"

#include <bit>
#include <cstring>

#include "console/cp437.h"
#include "console/vt/sgr.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tincta {
namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kDefaultPair = 0x07;

// The glyphs of code page 437 that are ASCII as they stand, so that a run of them is
// copied whole.
constexpr bool is_ascii_glyph(std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte - 0x20) < 0x5F;
}

// The high bit of each byte of `w` that is no ASCII glyph (below 0x20, 0x7F, or above).
// The low seven bits are summed apart from the high one, so no carry crosses a byte.
constexpr std::uint64_t glyph_misses(std::uint64_t w) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low = w & kLow7;
  const std::uint64_t from_space = low + 0x6060606060606060ull;  // high bit: 0x20 or above
  const std::uint64_t is_delete = low + 0x0101010101010101ull;   // high bit: 0x7F
  return (w | ~from_space | is_delete) & kHigh;
}

std::uint64_t load_word(const char* bytes) {
  std::uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  return w;
}

// The length of the run of ASCII glyphs at the start of `bytes`: most of a display
// file's text, sought sixteen bytes at a time where the machine has SSE2, and a word at a
// time in the short runs between colour codes, the last word overlapping the one before.
std::size_t ascii_run(const char* bytes, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Bytes 0x20-0x7E are those that, plus 0x60 (wrapping), are below -33 as signed bytes:
  // 0x20 becomes -128, 0x7E -34.
  const __m128i shift = _mm_set1_epi8(0x60);
  const __m128i limit = _mm_set1_epi8(-128 + 0x5F);
  for (; i + 16 <= n; i += 16) {
    __m128i v;
    std::memcpy(&v, bytes + i, sizeof v);
    const __m128i in = _mm_cmplt_epi8(_mm_add_epi8(v, shift), limit);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(in)) ^ 0xFFFFu;
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    for (; i + kWord <= n; i += kWord) {
      if (const std::uint64_t miss = glyph_misses(load_word(bytes + i)); miss != 0)
        return i + static_cast<std::size_t>(std::countr_zero(miss)) / 8;
    }
    if (i < n && n >= kWord) {
      // The bytes before i are glyphs already: the first miss is at i or after.
      const std::uint64_t miss = glyph_misses(load_word(bytes + n - kWord));
      return miss == 0 ? n : n - kWord + static_cast<std::size_t>(std::countr_zero(miss)) / 8;
    }
  }
  while (i < n && is_ascii_glyph(static_cast<std::uint8_t>(bytes[i]))) ++i;
  return i;
}

}  // namespace

void StreamFormat::append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out) {
  Pen want{};
  if (colour_ && !plain && attr != kDefaultPair) want = pen_for(attr, false, ice_);
  // The pen is set before a line's first glyph: from the reader's pen a colour's
  // foreground and background both differ from it, so both go out.
  const auto take_pen = [&](const Pen& pen) {
    if (sent_ == pen) return;
    char sgr[kLongestSgr];
    out.append(sgr,
               static_cast<std::size_t>(put_sgr(sgr, &sent_, pen, ColourDepth::kSixteen) - sgr));
    sent_ = pen;
  };
  const char* const bytes = cp437.data();
  const std::size_t n = cp437.size();
  std::size_t i = 0;
  while (i < n) {
    if (const std::size_t run = ascii_run(bytes + i, n - i); run > 0) {
      take_pen(want);
      out.append(bytes + i, run);
      i += run;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);
    switch (byte) {
      case kLineFeed:
        reset(out);
        out.push_back('\n');
        break;
      case 7:  // bells, backspaces and carriage returns have nothing to act on in a stream
      case 8:
      case 13:
        break;
      default:
        take_pen(want);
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
