// PC console fonts in the PSF format (version 1 or 2, gzipped or not), read at run time
// and arranged in code page 437 order: the glyphs a picture of the console is drawn with.
// Every failure is a value with a one-line message; no input makes the reader crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos/file_result.h"
#include "console/file_look.h"

namespace tincta {

// The font Debian's console-data package installs, in code page 437 order.
inline constexpr std::string_view kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr std::string_view kDefaultFontPackage = "console-data";

// 256 glyphs, 8 pixels wide and `height` high, one byte a pixel row, the leftmost pixel
// in bit 7. Glyph c is the one the PC shows for code page 437 byte c.
// A file's own font may have 512 glyphs (see GlyphFont): bit 3 of a cell's attribute then
// picks glyph code + 256.
struct PsfFont {
  int height = 16;
  std::vector<std::uint8_t> rows;  // glyphs * height bytes, glyph by glyph
  int glyphs = 256;
  std::uint8_t row(unsigned glyph, int y) const {
    return rows[static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height) +
                static_cast<std::size_t>(y)];
  }
  // Whether it has the rows its height and glyphs say, of a height a picture can draw.
  bool whole() const {
    return height >= 1 && height <= kGlyphFontMaxHeight && (glyphs == 256 || glyphs == 512) &&
           rows.size() == static_cast<std::size_t>(glyphs) * static_cast<std::size_t>(height);
  }
};

// The font a file carries, as a picture draws it.
inline PsfFont psf_of(const GlyphFont& font) {
  return PsfFont{font.height, font.rows, font.glyphs};
}

// A font, or why there is none: the failure as file operations carry it, its reason
// the one-line message (naming the file where one was read).
struct PsfLoad {
  std::optional<PsfFont> font;
  FileResult failure;
};

inline constexpr int kPsfMaxHeight = 32;

// The bytes of a PSF file, plain or gzipped. Glyphs must be 8 pixels wide and 1 to
// kPsfMaxHeight high. With a Unicode table, each code is drawn with the glyph the table
// gives its character (a code whose character the font lacks shows the font's
// replacement glyph, or a blank); without one, glyph c is code c.
PsfLoad parse_psf_font(std::span<const std::uint8_t> bytes);

// Reads and parses the file at `path`; the message names the file.
PsfLoad load_psf_font(const std::string& path);

// load_psf_font of the default font; when it is missing, the message says which Debian
// package installs it and that --font names another.
PsfLoad load_default_font(const std::string& path = std::string(kDefaultFontPath));

}  // namespace tincta
