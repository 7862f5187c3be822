#include "console/vt/stream_format.h"

#include <array>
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

// The `n` bytes at `bytes`, 1 to 7, as the low bytes of a word (the others are
// zero): loaded in two or three overlapping pieces rather than a byte at a time.
std::uint64_t load_short(const char* bytes, std::size_t n) {
  const auto byte = [&](std::size_t i) {
    return std::uint64_t{static_cast<std::uint8_t>(bytes[i])};
  };
  if (n >= 4) {
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + n - 4, sizeof high);
    return low | std::uint64_t{high} << (8 * (n - 4));
  }
  return byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
}

#if defined(__SSE2__)
// A bit for each of the sixteen bytes at `bytes` that is no ASCII glyph. Bytes 0x20-0x7E
// are those that, plus 0x60 (wrapping), are below -33 as signed bytes: 0x20 becomes
// -128, 0x7E -34.
unsigned block_misses(const char* bytes) {
  __m128i v;
  std::memcpy(&v, bytes, sizeof v);
  const __m128i in =
      _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(0x60)), _mm_set1_epi8(-128 + 0x5F));
  return static_cast<unsigned>(_mm_movemask_epi8(in)) ^ 0xFFFFu;
}
#endif

// The length of the run of ASCII glyphs at the start of `bytes`: most of a display
// file's text, sought sixteen bytes at a time where the machine has SSE2 and a word at a
// time in the short runs between colour codes, the last block or word overlapping the
// one before (the bytes before it are glyphs already).
std::size_t ascii_run(const char* bytes, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 16;
  for (; i + kBlock <= n; i += kBlock) {
    if (const unsigned miss = block_misses(bytes + i); miss != 0)
      return i + static_cast<std::size_t>(std::countr_zero(miss));
  }
  if (i < n && n >= kBlock) {
    const unsigned miss = block_misses(bytes + n - kBlock);
    return miss == 0 ? n : n - kBlock + static_cast<std::size_t>(std::countr_zero(miss));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    for (; i + kWord <= n; i += kWord) {
      if (const std::uint64_t miss = glyph_misses(load_word(bytes + i)); miss != 0)
        return i + static_cast<std::size_t>(std::countr_zero(miss)) / 8;
    }
    if (i < n && n >= kWord) {
      const std::uint64_t miss = glyph_misses(load_word(bytes + n - kWord));
      return miss == 0 ? n : n - kWord + static_cast<std::size_t>(std::countr_zero(miss)) / 8;
    }
    // Fewer than eight: the bytes past the end count as misses.
    if (i < n) {
      const std::uint64_t miss =
          glyph_misses(load_short(bytes, n)) | (0x8080808080808080ull << (8 * n));
      return static_cast<std::size_t>(std::countr_zero(miss)) / 8;
    }
    return n;
  }
  while (i < n && is_ascii_glyph(static_cast<std::uint8_t>(bytes[i]))) ++i;
  return i;
}

// The UTF-8 of each glyph, four bytes a row to be copied whole, and its length.
struct Glyph {
  std::array<char, 4> bytes;
  std::uint8_t size;
};

const std::array<Glyph, 256> kGlyphs = [] {
  std::array<Glyph, 256> glyphs{};
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = cp437_glyph_utf8(static_cast<std::uint8_t>(byte));
    Glyph& glyph = glyphs[static_cast<std::size_t>(byte)];
    std::memcpy(glyph.bytes.data(), utf8.data(), utf8.size());
    glyph.size = static_cast<std::uint8_t>(utf8.size());
  }
  return glyphs;
}();

constexpr std::string_view kResetSgr = "\x1b[0m";

}  // namespace

void StreamFormat::set_ice(bool ice) {
  for (int attr = 0; attr < 256; ++attr) {
    const auto a = static_cast<std::uint8_t>(attr);
    pens_[a] = colour_ && a != kDefaultPair ? pen_for(a, false, ice) : Pen{};
  }
}

char* StreamFormat::put(std::uint8_t attr, bool plain, std::string_view cp437, char* out) {
  const Pen& want = plain ? pens_[kDefaultPair] : pens_[attr];
  // The pen is set before a line's first glyph: from the reader's pen a colour's
  // foreground and background both differ from it, so both go out.
  const auto take_pen = [&] {
    if (sent_ == want) return;
    out = put_sgr(out, &sent_, want, ColourDepth::kSixteen);
    sent_ = want;
  };
  const char* const bytes = cp437.data();
  const std::size_t n = cp437.size();
  std::size_t i = 0;
  while (i < n) {
    if (const std::size_t run = ascii_run(bytes + i, n - i); run > 0) {
      take_pen();
      std::memcpy(out, bytes + i, run);
      out += run;
      i += run;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);
    switch (byte) {
      case kLineFeed:
        out = put_reset(out);
        *out++ = '\n';
        break;
      case 7:  // bells, backspaces and carriage returns have nothing to act on in a stream
      case 8:
      case 13:
        break;
      default: {
        take_pen();
        const Glyph& glyph = kGlyphs[byte];
        std::memcpy(out, glyph.bytes.data(), glyph.bytes.size());
        out += glyph.size;
        break;
      }
    }
  }
  return out;
}

char* StreamFormat::put_reset(char* out) {
  if (sent_ == Pen{}) return out;
  std::memcpy(out, kResetSgr.data(), kResetSgr.size());
  sent_ = Pen{};
  return out + kResetSgr.size();
}

char* StreamFormat::put_cells(std::span<const Cell> cells, char* out) {
  for (const Cell& cell : cells) {
    const Pen& want = pens_[cell.attr];
    if (!(sent_ == want)) {
      out = put_sgr(out, &sent_, want, ColourDepth::kSixteen);
      sent_ = want;
    }
    const Glyph& glyph = kGlyphs[cell.ch];
    std::memcpy(out, glyph.bytes.data(), glyph.bytes.size());
    out += glyph.size;
  }
  return out;
}

void StreamFormat::append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out) {
  const std::size_t size = out.size();
  out.resize(size + room_for(cp437.size()));
  char* const start = out.data() + size;
  out.resize(size + static_cast<std::size_t>(put(attr, plain, cp437, start) - start));
}

void StreamFormat::finish(std::string& out) {
  const std::size_t size = out.size();
  out.resize(size + kResetSgr.size());
  char* const start = out.data() + size;
  out.resize(size + static_cast<std::size_t>(put_reset(start) - start));
}

}  // namespace tincta
