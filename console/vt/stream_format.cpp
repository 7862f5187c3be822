#include "console/vt/stream_format.h"

#include <array>
#include <bit>
#include <cstring>

#include "console/cp437.h"
#include "console/vga_look.h"
#include "console/vt/sgr.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tincta {
namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kDefaultPair = 0x07;
constexpr std::uint8_t kReadersColour = 16;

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

constexpr StreamFormat::PenKey pen_key(std::uint8_t fg, std::uint8_t bg, bool blink) {
  return StreamFormat::PenKey{fg} | StreamFormat::PenKey{bg} << 8 |
         StreamFormat::PenKey{blink} << 16;
}

// One SGR parameter with the ';' before it.
struct Param {
  std::array<char, 4> text;
  std::uint8_t size;
};

constexpr Param param(std::string_view text) {
  Param p{{';', 0, 0, 0}, static_cast<std::uint8_t>(text.size() + 1)};
  for (std::size_t i = 0; i < text.size(); ++i) p.text[i + 1] = text[i];
  return p;
}

// The sixteen-colour parameters by DOS colour, the reader's own last: a colour change
// is asked for at nearly every colour code of a stream, so its sequence is put together
// from these without a branch for each parameter's length.
constexpr std::array<Param, 17> colour_params(const std::array<std::string_view, 16>& by_ansi,
                                              std::string_view readers) {
  std::array<Param, 17> table{};
  for (int dos = 0; dos < 16; ++dos) table[dos] = param(by_ansi[ansi_index(dos)]);
  table[kReadersColour] = param(readers);
  return table;
}
constexpr std::array<Param, 17> kFg = colour_params(kSgrForeground, "39");
constexpr std::array<Param, 17> kBg = colour_params(kSgrBackground, "49");
constexpr std::array<Param, 2> kBlink = {param("25"), param("5")};
constexpr Param kReset = param("0");

// Appends the shortest SGR sequence that turns the pen `from` into `to` (which differ):
// the parameters that change, or a reset and the whole of `to` when that is shorter.
void append_pen_change(StreamFormat::PenKey from, StreamFormat::PenKey to, std::string& out) {
  const auto fg = [](StreamFormat::PenKey pen) { return pen & 0xFF; };
  const auto bg = [](StreamFormat::PenKey pen) { return (pen >> 8) & 0xFF; };
  const auto blink = [](StreamFormat::PenKey pen) { return (pen >> 16) & 1; };
  // ESC, then the parameters from buf[1] on, whose first ';' becomes the '['.
  char buf[2 + 4 * sizeof(Param::text) + 1];
  std::size_t len = 1;
  auto add = [&](const Param& p) {
    std::memcpy(buf + len, p.text.data(), p.text.size());
    len += p.size;
  };
  std::size_t changes = 0;
  if (fg(from) != fg(to)) changes += kFg[fg(to)].size;
  if (bg(from) != bg(to)) changes += kBg[bg(to)].size;
  if (blink(from) != blink(to)) changes += kBlink[blink(to)].size;
  std::size_t whole = kReset.size;
  if (fg(to) != kReadersColour) whole += kFg[fg(to)].size;
  if (bg(to) != kReadersColour) whole += kBg[bg(to)].size;
  if (blink(to) != 0) whole += kBlink[1].size;
  if (whole < changes) {
    add(kReset);
    if (fg(to) != kReadersColour) add(kFg[fg(to)]);
    if (bg(to) != kReadersColour) add(kBg[bg(to)]);
    if (blink(to) != 0) add(kBlink[1]);
  } else {
    if (fg(from) != fg(to)) add(kFg[fg(to)]);
    if (bg(from) != bg(to)) add(kBg[bg(to)]);
    if (blink(from) != blink(to)) add(kBlink[blink(to)]);
  }
  buf[0] = '\x1b';
  buf[1] = '[';
  buf[len++] = 'm';
  out.append(buf, len);
}

}  // namespace

void StreamFormat::append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out) {
  PenKey want = kReadersPen;
  if (colour_ && !plain && attr != kDefaultPair) {
    const CellLook look = look_of(attr, ice_);
    want = pen_key(look.fg, look.bg, look.blink);
  }
  // The pen is set before a line's first glyph: from the reader's pen a colour's
  // foreground and background both differ from it, so both go out.
  const auto take_pen = [&](PenKey pen) {
    if (sent_ == pen) return;
    append_pen_change(sent_, pen, out);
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
  if (sent_ == kReadersPen) return;
  out += "\x1b[0m";
  sent_ = kReadersPen;
}

void StreamFormat::finish(std::string& out) {
  reset(out);
}

}  // namespace tincta
