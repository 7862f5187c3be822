#include "shared/dialect_codes.h"

#include <array>
#include <charconv>

namespace tincta {
namespace {

using A = DialectAction;
using V = SampleValue;

constexpr DialectCode act(A action, int a = 0, int b = 0) {
  return DialectCode{.action = action, .a = a, .b = b};
}
constexpr DialectCode value(V v) {
  return DialectCode{.action = A::kValue, .value = v};
}

// --- Ctrl-A codes: Ctrl-A and one character, letters in either case ----------------------

struct CharRow {
  char ch;
  DialectCode code;
};

// The colours in the family's order (black, red, green, yellow, blue, magenta, cyan,
// white) as DOS numbers them.
constexpr std::array<int, 8> kAnsiOrder{0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<CharRow, 30> kCtrlARows{{
    {'K', act(A::kForeground, 0)},
    {'R', act(A::kForeground, 4)},
    {'G', act(A::kForeground, 2)},
    {'Y', act(A::kForeground, 6)},
    {'B', act(A::kForeground, 1)},
    {'M', act(A::kForeground, 5)},
    {'C', act(A::kForeground, 3)},
    {'W', act(A::kForeground, 7)},
    {'H', act(A::kBright)},
    {'I', act(A::kBlink)},
    {'N', act(A::kNormal)},
    // Normal only where bright, blink or a background (or blink or a background) is set.
    {'-', act(A::kNormal, 0xF8)},
    {'_', act(A::kNormal, 0xF0)},
    {'L', act(A::kClearScreen, -1)},
    {'\'', act(A::kHome)},
    {'J', act(A::kClearEos)},
    {'>', act(A::kClearEol)},
    {'<', act(A::kLeft, 1)},
    {'[', act(A::kCarriageReturn)},
    {']', act(A::kLineFeed)},
    {'P', act(A::kPause)},
    {'Q', act(A::kPauseReset)},
    {',', act(A::kDelay, 100)},
    {';', act(A::kDelay, 500)},
    {'.', act(A::kDelay, 2000)},
    {'D', value(V::kDate)},
    {'T', value(V::kTime)},
    {'A', act(A::kGlyph, 1)},
    {'Z', act(A::kEndOfText)},
    {'S', act(A::kNothing)},  // waits for the caller's terminal to catch up
}};

// Text shown only to callers of a level or with a flag: this viewer shows it all.
constexpr std::string_view kCtrlAToggles = "!@#$%^&*()";

DialectCode ctrl_a_code(std::uint8_t ch) {
  if (ch >= 0x80) return act(A::kRight, ch - 0x7F);
  if (ch >= 1 && ch <= 26) return act(A::kNothing);  // Ctrl-A Ctrl-letter: a flag's text
  if (kCtrlAToggles.find(static_cast<char>(ch)) != std::string_view::npos) return act(A::kNothing);
  if (ch >= '0' && ch <= '7') return act(A::kBackground, kAnsiOrder[ch - '0']);
  const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  for (const CharRow& row : kCtrlARows)
    if (row.ch == upper) return row.code;
  return {};
}

// --- Words between '@'s ------------------------------------------------------------------

struct WordRow {
  std::string_view word;
  DialectCode code;
};

// The action macros PCBoard documents, and the value macros whose values this viewer has
// (other documented values show nothing, as the field of a caller without data).
constexpr std::array<WordRow, 40> kPcboardWords{{
    {"CLS", act(A::kClearScreen, -1)},
    {"CLREOL", act(A::kClearEol)},
    {"BEEP", act(A::kBell)},
    {"MORE", act(A::kPause)},
    {"PAUSE", act(A::kPause)},
    {"WAIT", act(A::kPause)},
    {"POFF", act(A::kPagingOff)},
    {"PON", act(A::kPagingOn)},
    {"AUTOMORE", act(A::kNothing)},
    {"QOFF", act(A::kNothing)},
    {"QON", act(A::kNothing)},
    {"HANGUP", act(A::kNothing)},
    {"POS", act(A::kColumn)},
    {"DELAY", act(A::kDelay)},
    {"USER", value(V::kCallerName)},
    {"FIRST", value(V::kFirstName)},
    {"CITY", value(V::kCity)},
    {"HOMEPHONE", value(V::kPhone)},
    {"BOARDNAME", value(V::kBoardName)},
    {"SYSDATE", value(V::kDate)},
    {"SYSTIME", value(V::kTime)},
    {"DATE", value(V::kDate)},
    {"TIME", value(V::kTime)},
    {"NODE", value(V::kNode)},
    {"NUMCALLS", value(V::kSystemCalls)},
    {"NUMTIMESON", value(V::kCallerCalls)},
    {"SECURITY", value(V::kSecurity)},
    {"TIMELEFT", value(V::kTimeLeft)},
    {"BPS", value(V::kBaudRate)},
    {"CARRIER", value(V::kBaudRate)},
    {"DATAPHONE", value(V::kNone)},
    {"EXPDATE", value(V::kNone)},
    {"LASTDATEON", value(V::kNone)},
    {"LASTTIMEON", value(V::kNone)},
    {"INCONF", value(V::kNone)},
    {"CURMSGNUM", value(V::kNone)},
    {"HIGHMSGNUM", value(V::kNone)},
    {"KBLIMIT", value(V::kNone)},
    {"KBLEFT", value(V::kNone)},
    {"TIMELIMIT", value(V::kNone)},
}};

// The @-codes of the Ctrl-A family's display files.
constexpr std::array<WordRow, 15> kCtrlAWords{{
    {"BBS", value(V::kBoardName)},
    {"SYSOP", value(V::kSysop)},
    {"USER", value(V::kCallerName)},
    {"ALIAS", value(V::kCallerName)},
    {"NAME", value(V::kRealName)},
    {"REALNAME", value(V::kRealName)},
    {"FIRST", value(V::kFirstName)},
    {"LOCATION", value(V::kCity)},
    {"DATE", value(V::kDate)},
    {"TIME", value(V::kTime)},
    {"NODE", value(V::kNode)},
    {"TLEFT", value(V::kTimeLeft)},
    {"PAUSE", act(A::kPause)},
    {"CLS", act(A::kClearScreen, -1)},
    {"BEEP", act(A::kBell)},
}};

int number_at(std::string_view text) {
  int n = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), n);
  return fault == std::errc{} && end == text.data() + text.size() ? n : -1;
}

// A value's field: a width, with 'L', 'R' or 'C' before or after it for the side it keeps
// to ("20", "L20", "20R"); a format of another shape is none of the dialect's.
DialectCode with_format(DialectCode code, std::string_view format) {
  char side = 'L';
  const auto is_side = [](char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'T'; };
  if (!format.empty() && is_side(format.front())) {
    side = format.front();
    format.remove_prefix(1);
  } else if (!format.empty() && is_side(format.back())) {
    side = format.back();
    format.remove_suffix(1);
  }
  const int width = number_at(format);
  if (width <= 0) return {};
  code.c = width;
  code.d = side == 'T' ? 'L' : side;
  return code;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// `attributes`: "@X" and two hex digits set the attribute.
DialectCode at_code(std::string_view code, std::span<const WordRow> words, bool attributes) {
  if (code.size() == 4 && code[1] == 'X' && code.back() != '@') {
    if (!attributes) return {};
    return act(A::kSetAttr, hex_digit(code[2]) * 16 + hex_digit(code[3]));
  }
  std::string_view word = code.substr(1, code.size() - 2);
  std::string_view arguments;
  if (const std::size_t mark = word.find_first_of(":-|"); mark != std::string_view::npos) {
    arguments = word.substr(mark + 1);
    word = word.substr(0, mark);
  }
  for (const WordRow& row : words) {
    if (row.word != word) continue;
    DialectCode found = row.code;
    if (found.action == A::kColumn || found.action == A::kDelay) {
      const int n = number_at(arguments);
      if (n < 0) return {};
      found.a = found.action == A::kDelay ? n * 100 : n;  // tenths of a second
    } else if (found.action == A::kValue && !arguments.empty()) {
      return with_format(found, arguments);
    }
    return found;
  }
  return {};
}

// --- Avatar: Ctrl-L; Ctrl-Y, a character, a count; Ctrl-V, a command, its arguments ------

DialectCode avatar_code(std::string_view code) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(code[i]); };
  if (at(0) == 0x0C) return act(A::kClearScreen, 3);
  if (at(0) == 0x19) return act(A::kRepeat, at(1), at(2));
  switch (at(1)) {
    case 1:
      return act(A::kSetAttr, at(2) & 0x7F);  // blink only by Ctrl-V Ctrl-B
    case 2:
      return act(A::kBlink);
    case 3:
      return act(A::kUp, 1);
    case 4:
      return act(A::kDown, 1);
    case 5:
      return act(A::kLeft, 1);
    case 6:
      return act(A::kRight, 1);
    case 7:
      return act(A::kClearEol);
    case 8:
      return act(A::kGoto, at(2), at(3));
    case 9:
      return act(A::kInsertMode);
    case 10:
    case 11:
      return DialectCode{.action = at(1) == 10 ? A::kScrollUp : A::kScrollDown,
                         .a = at(2),
                         .b = at(3),
                         .c = at(4),
                         .d = at(5),
                         .e = at(6)};
    case 12:
      return DialectCode{.action = A::kClearArea, .a = at(2), .b = at(3), .c = at(4)};
    case 13:
      return DialectCode{.action = A::kFillArea, .a = at(2), .b = at(4), .c = at(5), .d = at(3)};
    case 14:
      return act(A::kDeleteChar);
    case 25:
      return DialectCode{.action = A::kRepeatPattern,
                         .b = at(code.size() - 1),
                         .text = code.substr(3, code.size() - 4)};
    default:
      return {};
  }
}

// --- Heart codes: Ctrl-C and a digit; |# and a digit, |@ and a letter, |NN ----------------

constexpr std::array<CharRow, 13> kHeartMacros{{
    {'N', value(V::kCallerName)},
    {'R', value(V::kRealName)},
    {'Y', value(V::kBoardName)},
    {'P', value(V::kBoardPhone)},
    {'p', value(V::kPhone)},
    {'C', value(V::kCity)},
    {'/', value(V::kDate)},
    {'t', value(V::kTime)},
    {'l', value(V::kCallerCalls)},
    {'S', value(V::kSecurity)},
    {'%', value(V::kTimeLeft)},
    {'r', value(V::kBaudRate)},
    {'!', act(A::kPause)},
}};

// The macros the family documents whose values this viewer does not have.
constexpr std::string_view kHeartOtherMacros = "~#$*-&@:;AaBbcDdEeFfGgIiJjKkLMmnOoTUVXyZ";

DialectCode heart_colour(char digit) {
  if (digit < '0' || digit > '9') return {};
  return act(A::kSetAttr, kHeartColours[static_cast<std::size_t>(digit - '0')]);
}

// |00-|15 a foreground, |16-|23 a background; the pipe-extended boards add |24-|31, a
// background with the blink bit.
DialectCode pipe_number(std::string_view code, int last) {
  const int nn = (code[1] - '0') * 10 + (code[2] - '0');
  if (nn > last) return {};
  if (nn < 16) return act(A::kColour, nn);
  if (nn < 24) return act(A::kBackground, nn - 16);
  return act(A::kBackgroundBlink, nn - 24);
}

DialectCode heart_code(std::string_view code, CodeKind kind) {
  if (kind == CodeKind::kHeart) return heart_colour(code[1]);
  if (code[1] == '#') return heart_colour(code[2]);
  if (code[1] == '@') {
    for (const CharRow& row : kHeartMacros)
      if (row.ch == code[2]) return row.code;
    return kHeartOtherMacros.find(code[2]) != std::string_view::npos ? value(V::kNone)
                                                                     : DialectCode{};
  }
  return pipe_number(code, 23);
}

// --- Pipe codes with two letters (and the same written after '%') -------------------------

struct PairRow {
  std::string_view pair;
  DialectCode code;
};

constexpr std::array<PairRow, 16> kPipePairs{{
    {"CR", act(A::kLineBreak)},
    {"CL", act(A::kClearScreen, -1)},
    {"PA", act(A::kPause)},
    {"DE", act(A::kDelay, 500)},
    {"PI", act(A::kGlyph, '|')},
    {"UH", value(V::kCallerName)},
    {"UN", value(V::kRealName)},
    {"UL", value(V::kCity)},
    {"BN", value(V::kBoardName)},
    {"SN", value(V::kSysop)},
    {"DA", value(V::kDate)},
    {"TI", value(V::kTime)},
    {"ND", value(V::kNode)},
    {"TC", value(V::kSystemCalls)},
    {"CS", value(V::kCallerCalls)},
    {"TL", value(V::kTimeLeft)},
}};

DialectCode pipe_extended_code(std::string_view code, CodeKind kind) {
  if (kind == CodeKind::kPipeCode && code.size() == 3 && code[1] >= '0' && code[1] <= '9')
    return pipe_number(code, 31);
  if (code.size() == 5 && code[1] == '[') {  // |[ and a letter and two digits
    const int n = (code[3] - '0') * 10 + (code[4] - '0');
    switch (code[2]) {
      case 'X':
        return act(A::kColumn, n);
      case 'Y':
        return act(A::kRow, n);
      case 'A':
        return act(A::kUp, n);
      case 'B':
        return act(A::kDown, n);
      case 'C':
        return act(A::kRight, n);
      default:
        return act(A::kLeft, n);
    }
  }
  for (const PairRow& row : kPipePairs) {
    if (row.pair != code.substr(1, 2)) continue;
    // "%TL5": the value in a field of that width.
    if (code.size() > 3 && row.code.action == A::kValue)
      return with_format(row.code, code.substr(3));
    return code.size() > 3 ? DialectCode{} : row.code;
  }
  // '%', two capitals and a number of no value above: the place of a field the board
  // fills in itself (a menu, an entry field, a label), numbered; a caller without data
  // sees nothing of it.
  if (kind == CodeKind::kPercent && code.size() > 3) return value(V::kNone);
  return {};
}

}  // namespace

DialectCode decode_dialect_code(std::string_view code, CodeKind kind, Dialect dialect) {
  if (code.size() < 2 && kind != CodeKind::kClear) return act(A::kNothing);  // cut by an ESC
  switch (dialect) {
    case Dialect::kCtrlA:
      return kind == CodeKind::kAtCode ? at_code(code, kCtrlAWords, false)
                                       : ctrl_a_code(static_cast<std::uint8_t>(code[1]));
    case Dialect::kPcboard:
      return at_code(code, kPcboardWords, true);
    case Dialect::kAvatar:
      return avatar_code(code);
    case Dialect::kHeart:
      return heart_code(code, kind);
    case Dialect::kPipeExtended:
      return pipe_extended_code(code, kind);
    case Dialect::kBoard:
      break;
  }
  return {};
}

}  // namespace tincta
