#include "check/foreign_codes.h"

#include "shared/dialect_codes.h"
#include "shared/dialect_guess.h"

namespace tincta {
namespace {

using code_scan_detail::is_digit;

constexpr bool is_hex_capital(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F');
}

// The length of the code of the row's dialect at `at` as the dialect's scan finds it
// (nothing follows the piece: a code left open is none), or 0.
std::size_t dialect_code_at(std::string_view s, std::size_t at, const ForeignDialect& row) {
  const std::size_t length =
      code_scan_detail::dialect_code_length(s, at, row.kind, dialect_row(row.dialect).codes, true);
  return length == code_scan_detail::kCodeCutOff ? 0 : length;
}

// "@X" and two hex digits, as the scan of '@' codes finds it (a word between '@'s ends
// with one).
bool is_attribute_form(std::string_view code) {
  return code.size() == 4 && code[1] == 'X' && code[3] != '@';
}

bool sets_colours(DialectAction action) {
  switch (action) {
    case DialectAction::kSetAttr:
    case DialectAction::kForeground:
    case DialectAction::kColour:
    case DialectAction::kBackground:
    case DialectAction::kBackgroundBlink:
    case DialectAction::kBright:
    case DialectAction::kBlink:
    case DialectAction::kNormal:
    case DialectAction::kClearScreen:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::size_t foreign_code_at(std::string_view s, std::size_t at, bool line_start,
                            const ForeignDialect& dialect, bool known) {
  const std::size_t n = s.size();
  const auto byte = [&](std::size_t i) { return i < n ? s[i] : '\0'; };
  if (static_cast<std::uint8_t>(s[at]) != dialect.introducer) return 0;
  switch (dialect.shape) {
    case ForeignShape::kDialectCode: {
      const std::size_t length = dialect_code_at(s, at, dialect);
      if (length == 0 || !dialect.glyph_too) return length;
      // Of an introducer that is a glyph too (a face before a full stop, say): a code that
      // sets the colours or clears the screen, which no drawing makes by chance.
      const std::string_view code = s.substr(at, length);
      const DialectCode meant = decode_dialect_code(code, dialect.kind, dialect.dialect);
      return tells_of_dialect(code, dialect.kind, meant) && sets_colours(meant.action) ? length : 0;
    }
    case ForeignShape::kDialectAttr: {
      const std::size_t length = dialect_code_at(s, at, dialect);
      const std::string_view code = s.substr(at, length);
      if (!is_attribute_form(code)) return 0;
      return is_digit(code[2]) && is_digit(code[3]) && !known ? 0 : 4;
    }
    case ForeignShape::kDialectWord: {
      // Two hex digits between '@'s: the colours of a family the viewer does not draw.
      if (is_hex_capital(byte(at + 1)) && is_hex_capital(byte(at + 2)) && byte(at + 3) == '@')
        return 4;
      const std::size_t length = dialect_code_at(s, at, dialect);
      // A word of two characters at least: "@A@" is this board's @A and a '@'.
      return length >= 4 && !is_attribute_form(s.substr(at, length)) ? length : 0;
    }
    case ForeignShape::kControlCode:
      return at + 1 < n && dialect.follows.find(s[at + 1]) != std::string_view::npos ? 2 : 0;
    case ForeignShape::kLineStart: {
      if (!line_start || at != 0 || n < 2) return 0;
      for (std::size_t i = 1; i < n; ++i) {
        const bool ctrl_c_code = s[i] == '\x03' && is_digit(byte(i + 1));
        if (!ctrl_c_code &&
            (static_cast<std::uint8_t>(s[i]) < 0x20 || static_cast<std::uint8_t>(s[i]) > 0x7E))
          return 0;
      }
      return 1;
    }
  }
  return 0;
}

}  // namespace tincta
