#include "bench/ansi_gen.h"

#include <array>
#include <string_view>

#include "bench/coded_gen.h"

namespace tincta::bench {
namespace {

constexpr int kCells = 79;  // a full row would wrap before its line end

constexpr std::array<std::string_view, 8> kAttributes = {"0",  "1",  "5",  "7",
                                                         "22", "25", "27", "0;1"};
constexpr std::array<std::string_view, 6> kMoves = {"\x1b[3C", "\x1b[2D", "\x1b[A",
                                                    "\x1b[B",  "\x1b[s",  "\x1b[u"};
// Shades, blocks and box lines, as art is drawn with them, and a few letters.
constexpr std::string_view kGlyphs =
    "\xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde\xc4\xcd\xb3\xba"
    "AbZ.:*";

void append_number(std::string& out, unsigned n) {
  if (n >= 10) out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}

}  // namespace

std::string ansi_art(const AnsiArtOptions& options) {
  std::uint32_t state = options.seed ? options.seed : 1;
  std::string art;
  art.reserve(static_cast<std::size_t>(options.rows) * kCells * 13);
  for (long row = 0; row < options.rows; ++row) {
    for (int cell = 0; cell < kCells; ++cell) {
      const std::uint32_t r = next_random(state);
      art += "\x1b[";
      if (r % 3 == 0) {
        art += kAttributes[(r >> 4) % kAttributes.size()];
        art += ';';
      }
      append_number(art, 30 + (r >> 8) % 8);
      if (r % 2 == 0) {
        art += ';';
        append_number(art, 40 + (r >> 12) % 8);
      }
      art += 'm';
      art += kGlyphs[(r >> 16) % kGlyphs.size()];
      if ((r >> 20) % 32 == 0) {
        if ((r >> 25) % 4 == 0) {
          art += "\x1b[";
          append_number(art, 1 + (r >> 10) % 24);
          art += ';';
          append_number(art, 1 + (r >> 5) % 79);
          art += 'H';
        } else {
          art += kMoves[(r >> 27) % kMoves.size()];
        }
      }
    }
    art += "\r\n";
  }
  return art;
}

}  // namespace tincta::bench
