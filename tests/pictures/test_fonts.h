// Console fonts made for the tests, so that no test depends on a font of the system: a
// glyph pattern for every code, and PSF files holding them in different ways.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tincta::test_fonts {

// The rows of the glyph the test fonts give a code: blanks for 0x00, 0x20 and 0xFF, a full
// block for 0xDB, a line across rows 7 and 8 for 0xC4, a scatter of pixels otherwise.
std::vector<std::uint8_t> glyph_rows(std::uint8_t code, int height = 16);

// A PSF 2 file as its fields say (the header written as given, the glyphs and the table
// entries after it; each entry gets its 0xFF terminator).
struct Psf2Spec {
  std::uint32_t width = 8;
  std::uint32_t height = 16;
  std::uint32_t char_size = 16;
  std::uint32_t flags = 1;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::vector<std::string> table;
};
std::vector<std::uint8_t> psf2_bytes(const Psf2Spec& spec);

// The test font as PSF 2 with a Unicode table, its glyphs stored in reverse code order and
// one more glyph for U+FFFD; a character sequence and a second character on some glyphs.
// Without `missing` the table lists every code's character; with it, not that code's.
Psf2Spec table_font(int height = 16, int missing = -1, bool replacement = true);

// The test font as PSF 1 without a table: 256 glyphs in code order.
std::vector<std::uint8_t> psf1_no_table(int height = 16);

std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> bytes);

}  // namespace tincta::test_fonts
