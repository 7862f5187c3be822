// Other boards' codes in a file of this board's: what the check's foreign-code rule
// finds. Where the board's dialect is one the viewer draws (shared/code_scan.h's
// kDialects), a code is what that dialect's scan finds and shared/dialect_codes.h
// knows, so that the rule, --dialect and the dialect guess never disagree; the rule
// only adds what it takes to tell a code from a glyph or a word here. A few families
// the viewer does not draw keep shapes of their own (Ctrl-B centring, Ctrl-S codes,
// "@0F@" colours). This board shows each as glyphs or as text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/code_scan.h"

namespace tincta {

enum class ForeignShape : std::uint8_t {
  kDialectCode,  // a code of `dialect` of `kind`, as its scan finds it
  kDialectAttr,  // the same, "@X" and two hex digits: unless `known`, only with a letter
                 // A-F among them ("@X07" is also this board's @X and "07")
  kDialectWord,  // the same, a word between two '@'s (not "@X07"), or two hex digits
                 // between them ("@0F@")
  kControlCode,  // the introducer and one of the characters of `follows`
  kLineStart,    // the introducer first on its line, plain text (ASCII) and Ctrl-C codes
                 // after it
};

struct ForeignDialect {
  std::string_view name;  // what a report calls a code of it: "Ctrl-A code"
  ForeignShape shape;
  std::uint8_t introducer;
  std::string_view shows;  // what this board shows for one, as a report says it
  // The dialect whose scan and table decide (the shapes of kDialect...).
  Dialect dialect = Dialect::kBoard;
  CodeKind kind = CodeKind::kNone;
  std::string_view follows{};  // kControlCode: the characters that make a code of it
  // The introducer is also a glyph that art uses (☺ before a letter, say): the dialect
  // counts only where most of the file's introducers start codes of it, and only codes
  // its dialect knows count.
  bool glyph_too = false;
};

inline constexpr std::array<ForeignDialect, 6> kForeignDialects{{
    {"Ctrl-A code",
     ForeignShape::kDialectCode,
     0x01,
     "shows as \u263A",
     Dialect::kCtrlA,
     CodeKind::kCtrlA,
     {},
     true},
    {"Ctrl-B centring code", ForeignShape::kLineStart, 0x02, "shows as \u263B"},
    {"Ctrl-S code", ForeignShape::kControlCode, 0x13, "shows as \u203C", Dialect::kBoard,
     CodeKind::kNone, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", true},
    {"%-code", ForeignShape::kDialectCode, '%', "shows as text", Dialect::kPipeExtended,
     CodeKind::kPercent},
    {"@X attribute code", ForeignShape::kDialectAttr, '@',
     "shows as the message base number and two characters", Dialect::kPcboard, CodeKind::kAtCode},
    {"@-code", ForeignShape::kDialectWord, '@', "shows as MCI codes and text", Dialect::kPcboard,
     CodeKind::kAtCode},
}};

// The length of a code of `dialect` at `at`, or 0. `known`: the file is known to hold
// codes of the dialect, so that an ambiguous form counts too.
std::size_t foreign_code_at(std::string_view s, std::size_t at, bool line_start,
                            const ForeignDialect& dialect, bool known = false);

inline constexpr auto kForeignIntroducer = [] {
  std::array<bool, 256> is{};
  for (const ForeignDialect& dialect : kForeignDialects) is[dialect.introducer] = true;
  return is;
}();

// Hands the visitor each code of another board in `line` (`line_start`: the piece starts
// its line; `known`: a bit for each dialect the file is known to hold), in order, as
// foreign(std::size_t at, std::size_t length, std::size_t dialect), `dialect` an index into
// kForeignDialects; a code is of the first dialect whose shape it has. The introducer of a
// `glyph_too` dialect that starts no code is handed on as foreign_glyph(std::size_t dialect).
template <class Visitor>
void scan_foreign_codes(std::string_view line, bool line_start, unsigned known, Visitor& visitor) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (!kForeignIntroducer[static_cast<std::uint8_t>(line[i])]) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::size_t index = 0;
    for (; index < kForeignDialects.size() && length == 0; ++index)
      length = foreign_code_at(line, i, line_start, kForeignDialects[index], (known >> index) & 1);
    if (length == 0) {
      for (std::size_t d = 0; d < kForeignDialects.size(); ++d)
        if (kForeignDialects[d].glyph_too &&
            kForeignDialects[d].introducer == static_cast<std::uint8_t>(line[i]))
          visitor.foreign_glyph(d);
      ++i;
      continue;
    }
    visitor.foreign(i, length, index - 1);
    i += length;
  }
}

}  // namespace tincta
