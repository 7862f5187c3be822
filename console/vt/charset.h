// The terminal's character set, as the locale names it: the bytes that draw each code
// page 437 glyph, and the code page 437 code of each byte typed.
//
// In UTF-8 the glyphs go out as UTF-8 (cp437_glyph_utf8) and typed UTF-8 is the key
// decoder's own. In any other set a glyph is the set's one byte for it where the set has
// it (converted with iconv) and an ASCII look-alike otherwise: box drawing as + - |,
// shades and blocks as #, arrows as < > ^ v. No glyph ever goes out as a control byte
// (below 0x20, 0x7F, or 0x80-0x9F, which a terminal in an 8-bit set may take as C1
// controls), nor as more than one byte (a multi-byte set such as EUC-JP gets ASCII).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tincta {

// The code page 437 code each byte typed stands for; nullopt where it stands for none (a
// character a PC lacks, a C1 control, the first byte of a multi-byte character). Bytes
// below 0x80 are themselves, controls included, for the key decoder to take as keys.
using KeyByteTable = std::array<std::optional<std::uint8_t>, 256>;

class TerminalCharset {
 public:
  // For the character set of an iconv name ("UTF-8", "ISO-8859-1", "KOI8-R",
  // "ANSI_X3.4-1968"); a name iconv does not know is taken as plain ASCII.
  explicit TerminalCharset(std::string_view codeset);

  bool utf8() const { return utf8_; }
  // The bytes that draw the glyph of a code page 437 code.
  std::string_view glyph(std::uint8_t code) const;
  // For a set of single bytes, what each byte typed stands for; nullopt in UTF-8.
  const std::optional<KeyByteTable>& key_bytes() const { return key_bytes_; }

 private:
  bool utf8_;
  std::array<char, 256> bytes_{};  // outside UTF-8: each glyph's one byte
  std::optional<KeyByteTable> key_bytes_;
};

bool is_utf8_codeset(std::string_view codeset);

// The character set of a locale name as the environment gives it ("de_DE.ISO-8859-1",
// "C.UTF-8"): the installed locale's own, else the one its name states after the dot
// (the terminal is what the name describes, installed here or not), else ASCII.
std::string codeset_of_locale(std::string_view locale);

// The character set of the locale LC_CTYPE names in the environment (LC_ALL, then
// LC_CTYPE, then LANG), read without changing the process's locale.
std::string environment_codeset();

}  // namespace tincta
