// The colour-code syntax of both programs: where a code starts, how many characters it
// takes, and the dialect a string is read in. The viewer's renderer and its check of
// display files act on what the scan finds (viewer/code_renderer.h, check/), and
// so does the configuration program's caret-code writer (config/cwrite.h).
//
// A dialect is data: which bytes introduce which kind of code (MCI codes count where a
// byte introduces them) and the few rules that differ between the places codes are read.
// Another board's codes are another list of introducers; a code of a shape not seen here
// is one more CodeKind and one more case in scan_codes.
//
// A visitor is handed, in order (`at` is the code's position in the string):
//   text(std::size_t at, std::string_view run)   characters that start no code
//   pipe(std::size_t at, int nn)     '|' and two characters, the first '0'-'2': nn is the
//                                    number they make, or -1 when the second is no digit
//   stray_pipe(std::size_t at)       '|' and a character other than '0'-'2' (both used up)
//   caret(std::size_t at, std::uint8_t ch)  '^' (or Ctrl-C) and the character after it
//   mci(std::size_t at, std::uint8_t ch)    '@' and the character after it
//   cut_by_escape(std::size_t at, std::size_t length)  with escape sequences acting, a
//                                    code of `length` characters cut off by an ESC, which
//                                    is then text; the code shows nothing
//   code(std::size_t at, std::string_view code, CodeKind kind)  in another board's
//                                    dialect (kDialects), one of its codes whole; what
//                                    it does is shared/dialect_codes.h's. A visitor
//                                    without this member passes over such codes.
// A code cut off by the end of the string is handed to no one: the scan returns its
// position (the string's length when there is none).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tincta {

// What a byte starts in a dialect.
enum class CodeKind : std::uint8_t {
  kNone,   // nothing: the byte is text
  kPipe,   // a colour by number, |00 to |22
  kCaret,  // a colour pair, ^0 to ^9
  kMci,    // an MCI code: a sample value, the date or time, or an action
  // Other boards' codes (kDialects): the scan finds how far each goes.
  kCtrlA,     // Ctrl-A and one character
  kAtCode,    // '@': "@X" and two hex digits, or a word of capitals between two '@'s
              // ("@CLS@"; "@POS:20@", "@USER-L20@": arguments after ':', '-' or '|')
  kAvatar,    // Ctrl-V, a command byte and its arguments (any bytes, 13 and 26 too)
  kRepeat,    // Ctrl-Y, a character and a count
  kClear,     // Ctrl-L alone
  kHeart,     // Ctrl-C and one character
  kPipeCode,  // '|' and two digits, '#' or '@' and one character (heart), two capitals
              // or '[', a letter and two digits (pipe-extended)
  kPercent,   // '%' and two capitals standing alone, maybe a width in digits
};

// The dialects --dialect names; kBoard is this board's own.
enum class Dialect : std::uint8_t { kBoard, kCtrlA, kPcboard, kAvatar, kHeart, kPipeExtended };

struct Introducer {
  std::uint8_t byte;
  CodeKind kind;
};

// The most introducers a dialect's text runs are sought by a vector at a time.
inline constexpr std::size_t kSoughtIntroducers = 4;

struct CodeDialect {
  std::array<CodeKind, 256> starts{};  // what each byte introduces
  // The bytes of `starts` that introduce a code, for the scan's search of the end of a
  // run of text: as many as there are up to kSoughtIntroducers (the slots after them hold
  // the first again), and their count, more than kSoughtIntroducers when there are more.
  std::array<std::uint8_t, kSoughtIntroducers> sought{};
  std::uint8_t sought_count = 0;
  // |16 to |22 set the background to the code minus this.
  std::uint8_t pipe_background_base = 16;
  // A caret code also takes the control codes 10 and 1 to 9 for the digits 0 to 9.
  bool caret_control_forms = false;
  // The pause prompt's own subset of the MCI codes: @9, @o and @p to @z are none.
  bool pause_prompt = false;
  // Escape sequences act (the console interprets them), so a code never takes an ESC.
  bool ansi = false;
  Dialect family = Dialect::kBoard;
};

// A dialect whose introducers are `live`, with the rules' defaults.
constexpr CodeDialect make_dialect(std::span<const Introducer> live) {
  CodeDialect dialect;
  for (const Introducer& introducer : live) dialect.starts[introducer.byte] = introducer.kind;
  for (int byte = 0; byte < 256; ++byte) {
    if (dialect.starts[static_cast<std::size_t>(byte)] == CodeKind::kNone) continue;
    if (dialect.sought_count < kSoughtIntroducers)
      dialect.sought[dialect.sought_count] = static_cast<std::uint8_t>(byte);
    ++dialect.sought_count;
  }
  for (std::size_t slot = dialect.sought_count; slot < kSoughtIntroducers; ++slot)
    dialect.sought[slot] = dialect.sought[0];
  return dialect;
}

constexpr CodeDialect with_escapes_acting(CodeDialect dialect) {
  dialect.ansi = true;
  return dialect;
}

// The board's own introducers: '|', '^' and Ctrl-C (code 3), '@'.
inline constexpr std::array<Introducer, 4> kBoardIntroducers{{
    {'|', CodeKind::kPipe},
    {'^', CodeKind::kCaret},
    {3, CodeKind::kCaret},
    {'@', CodeKind::kMci},
}};

// A line of a viewed file, or the Continue prompt.
inline constexpr CodeDialect kViewedLine = [] {
  CodeDialect dialect = make_dialect(kBoardIntroducers);
  dialect.pipe_background_base = 16;
  dialect.caret_control_forms = true;
  return dialect;
}();

// The pause prompt's text: |16 is blue, and its MCI codes are the prompt's own subset.
inline constexpr CodeDialect kPausePrompt = [] {
  CodeDialect dialect = make_dialect(kBoardIntroducers);
  dialect.pipe_background_base = 15;
  dialect.caret_control_forms = true;
  dialect.pause_prompt = true;
  return dialect;
}();

// The configuration program's screens (CWRITE): '^' with a digit and '|' colours, with
// the pause prompt's backgrounds; '@' and Ctrl-C are text.
inline constexpr std::array<Introducer, 2> kCaretCodeWriterIntroducers{{
    {'|', CodeKind::kPipe},
    {'^', CodeKind::kCaret},
}};
inline constexpr CodeDialect kCaretCodeWriter = [] {
  CodeDialect dialect = make_dialect(kCaretCodeWriterIntroducers);
  dialect.pipe_background_base = 15;
  return dialect;
}();

inline constexpr CodeDialect kViewedLineAnsi = with_escapes_acting(kViewedLine);
inline constexpr CodeDialect kPausePromptAnsi = with_escapes_acting(kPausePrompt);

constexpr const CodeDialect& viewed_line(bool ansi) {
  return ansi ? kViewedLineAnsi : kViewedLine;
}
constexpr const CodeDialect& pause_prompt(bool ansi) {
  return ansi ? kPausePromptAnsi : kPausePrompt;
}

// --- Other boards' dialects ---------------------------------------------------------------
//
// A dialect is a row: the name --dialect takes, what a note calls its codes, the bytes that
// introduce them, how its files are read and what the file's own signs of it are (the
// extension, the SAUCE file type of character art). What each code does is
// shared/dialect_codes.h's table, read by the renderer and the check alike.

struct DialectRow {
  Dialect id;
  std::string_view name;   // as --dialect takes it
  std::string_view title;  // what a note calls the codes: "Ctrl-A codes"
  CodeDialect codes;
  // Read as bytes: a code may hold any byte, so CR ends a line and Ctrl-Z the file only
  // outside codes (a line end inside a code is one of its arguments).
  bool binary = false;
  std::string_view extension{};      // ".PCB"; empty for none
  std::uint8_t sauce_file_type = 0;  // of character art (SAUCE data type 1); 0 for none
};

constexpr CodeDialect dialect_of(Dialect family, std::span<const Introducer> live) {
  CodeDialect dialect = make_dialect(live);
  dialect.family = family;
  return dialect;
}

inline constexpr std::array<Introducer, 2> kCtrlAIntroducers{{
    {1, CodeKind::kCtrlA},
    {'@', CodeKind::kAtCode},
}};
inline constexpr std::array<Introducer, 1> kPcboardIntroducers{{
    {'@', CodeKind::kAtCode},
}};
inline constexpr std::array<Introducer, 3> kAvatarIntroducers{{
    {0x16, CodeKind::kAvatar},
    {0x19, CodeKind::kRepeat},
    {0x0C, CodeKind::kClear},
}};
inline constexpr std::array<Introducer, 2> kHeartIntroducers{{
    {3, CodeKind::kHeart},
    {'|', CodeKind::kPipeCode},
}};
inline constexpr std::array<Introducer, 2> kPipeExtendedIntroducers{{
    {'|', CodeKind::kPipeCode},
    {'%', CodeKind::kPercent},
}};

inline constexpr std::array<DialectRow, 6> kDialects{{
    {Dialect::kBoard, {}, "pipe, caret and MCI codes", kViewedLine},
    {Dialect::kCtrlA, "ctrl-a", "Ctrl-A codes", dialect_of(Dialect::kCtrlA, kCtrlAIntroducers)},
    {Dialect::kPcboard, "pcboard", "PCBoard @X codes",
     dialect_of(Dialect::kPcboard, kPcboardIntroducers), false, ".PCB", 4},
    {Dialect::kAvatar, "avatar", "Avatar codes", dialect_of(Dialect::kAvatar, kAvatarIntroducers),
     true, ".AVT", 5},
    {Dialect::kHeart, "heart", "heart codes", dialect_of(Dialect::kHeart, kHeartIntroducers)},
    {Dialect::kPipeExtended, "pipe-extended", "extended pipe codes",
     dialect_of(Dialect::kPipeExtended, kPipeExtendedIntroducers)},
}};

// A dialect's row is found by its number.
constexpr bool dialects_in_order() {
  for (std::size_t i = 0; i < kDialects.size(); ++i)
    if (static_cast<std::size_t>(kDialects[i].id) != i) return false;
  return true;
}
static_assert(dialects_in_order());

constexpr const DialectRow& dialect_row(Dialect id) {
  return kDialects[static_cast<std::size_t>(id)];
}
// The row --dialect NAME names, or null.
constexpr const DialectRow* find_dialect(std::string_view name) {
  for (const DialectRow& row : kDialects)
    if (!row.name.empty() && row.name == name) return &row;
  return nullptr;
}
// The codes of a viewed line in `id`, with escape sequences acting or not.
constexpr CodeDialect viewed_line(Dialect id, bool ansi) {
  CodeDialect dialect = dialect_row(id).codes;
  dialect.ansi = ansi;
  return dialect;
}

namespace code_scan_detail {

inline constexpr char kEsc = '\x1b';

constexpr bool is_pipe_tens(char c) {
  return c >= '0' && c <= '2';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_hex(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool is_alnum(char c) {
  return is_digit(c) || is_upper(c) || (c >= 'a' && c <= 'z');
}

// Whether the character before `at` is the final byte of an escape sequence: ESC [,
// digits and ';', a letter ("\x1b[1;33m").
constexpr bool after_escape_sequence(std::string_view s, std::size_t at) {
  if (at < 3) return false;
  const char final = s[at - 1];
  if (!((final >= 'A' && final <= 'Z') || (final >= 'a' && final <= 'z'))) return false;
  std::size_t i = at - 2;
  while (i > 0 && (is_digit(s[i]) || s[i] == ';')) --i;
  return s[i] == '[' && i > 0 && s[i - 1] == kEsc;
}

// What dialect_code_length answers for a code that the string's end cuts off.
inline constexpr std::size_t kCodeCutOff = static_cast<std::size_t>(-1);
// The longest "@WORD@" or "@WORD:ARGUMENTS@" taken as one code.
inline constexpr std::size_t kLongestAtCode = 32;

// Avatar's Ctrl-V commands: the bytes each takes, the command byte with them; 0 where
// the length is in the arguments (the pattern repeat, 25).
constexpr std::size_t avatar_length(std::uint8_t command) {
  switch (command) {
    case 1:
      return 3;
    case 8:
      return 4;
    case 10:
    case 11:
      return 7;
    case 12:
      return 5;
    case 13:
      return 6;
    case 25:
      return 0;
    default:
      return 2;
  }
}

// How many bytes the code of `kind` at `at` takes: 0 for none (the introducer is text),
// kCodeCutOff for one the end cuts off. `final`: nothing follows the string, so a word
// that the end leaves open is text.
constexpr std::size_t dialect_code_length(std::string_view s, std::size_t at, CodeKind kind,
                                          const CodeDialect& dialect, bool final) {
  const std::size_t n = s.size();
  const std::size_t left = n - at;
  const auto byte = [&](std::size_t i) { return at + i < n ? s[at + i] : '\0'; };
  const auto needs = [&](std::size_t length) { return left < length ? kCodeCutOff : length; };
  switch (kind) {
    case CodeKind::kCtrlA:
    case CodeKind::kHeart:
      if (left >= 2 && dialect.ansi && s[at + 1] == kEsc) return 1;
      return needs(2);
    case CodeKind::kClear:
      return 1;
    case CodeKind::kRepeat:
      return needs(3);
    case CodeKind::kAvatar: {
      if (left < 2) return kCodeCutOff;
      const std::size_t length = avatar_length(static_cast<std::uint8_t>(s[at + 1]));
      if (length != 0) return needs(length);
      if (left < 3) return kCodeCutOff;
      return needs(4 + static_cast<std::uint8_t>(s[at + 2]));
    }
    case CodeKind::kAtCode: {
      if (left < 2) return final ? 0 : kCodeCutOff;
      if (byte(1) == 'X') {
        if (left < 4 && !final && (left < 3 || is_hex(byte(2)))) return kCodeCutOff;
        if (is_hex(byte(2)) && is_hex(byte(3))) return 4;
      }
      if (!is_upper(byte(1))) return 0;
      bool arguments = false;
      for (std::size_t i = 2; i < kLongestAtCode; ++i) {
        if (at + i >= n) return final ? 0 : kCodeCutOff;
        const char c = s[at + i];
        if (c == '@') return i + 1;
        // Arguments or a format after ':', '-' or '|' ("@POS:20@", "@USER-L20@").
        if ((c == ':' || c == '-' || c == '|') && !arguments) {
          arguments = true;
        } else if (!(is_upper(c) || is_digit(c) || c == '_' || (arguments && is_alnum(c)))) {
          return 0;
        }
      }
      return 0;
    }
    case CodeKind::kPipeCode: {
      if (left < 3) {
        const bool could = left == 1 || is_digit(byte(1)) || is_upper(byte(1)) || byte(1) == '#' ||
                           byte(1) == '@' || byte(1) == '[';
        return could && !final ? kCodeCutOff : 0;
      }
      const char a = byte(1);
      const char b = byte(2);
      if (is_digit(a) && is_digit(b)) return 3;
      if (dialect.family == Dialect::kHeart) return a == '#' || a == '@' ? 3 : 0;
      if (is_upper(a) && is_upper(b)) return 3;
      if (a == '[' && (b == 'X' || b == 'Y' || (b >= 'A' && b <= 'D'))) {
        if (left < 5) return final ? 0 : kCodeCutOff;
        return is_digit(byte(3)) && is_digit(byte(4)) ? 5 : 0;
      }
      return 0;
    }
    case CodeKind::kPercent: {
      // Standing apart from a word: first, after a blank or a sign, or right after an
      // escape sequence ("\x1b[0m%ND").
      if (at > 0 && is_alnum(s[at - 1]) && !after_escape_sequence(s, at)) return 0;
      if (!is_upper(byte(1)) || !is_upper(byte(2))) return left < 3 && !final ? kCodeCutOff : 0;
      std::size_t end = 3;  // digits after the two capitals: a width ("%TL5")
      while (at + end < n && is_digit(s[at + end])) ++end;
      if (at + end >= n && !final) return kCodeCutOff;
      return is_alnum(byte(end)) ? 0 : end;
    }
    default:
      return 0;
  }
}

#if defined(__SSE2__)
// A bit for each of the sixteen bytes at `bytes` that is one of the dialect's sought
// introducers.
inline unsigned introducer_hits(const char* bytes, const CodeDialect& dialect) {
  __m128i v;
  std::memcpy(&v, bytes, sizeof v);
  const auto hit = [&](std::size_t slot) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(dialect.sought[slot])));
  };
  const __m128i any = _mm_or_si128(_mm_or_si128(hit(0), hit(1)), _mm_or_si128(hit(2), hit(3)));
  return static_cast<unsigned>(_mm_movemask_epi8(any));
}
#endif

inline constexpr std::size_t kWord = sizeof(std::uint64_t);

// The high bit of each of the eight bytes at `bytes` that is one of the dialect's sought
// introducers, exact up to the first (a byte's borrow reaches only the bytes above it).
inline std::uint64_t introducer_hits_in_word(const char* bytes, const CodeDialect& dialect) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  std::uint64_t hits = 0;
  for (const std::uint8_t byte : dialect.sought) {
    const std::uint64_t x = w ^ (kOnes * byte);
    hits |= (x - kOnes) & ~x & kHigh;
  }
  return hits;
}

// The length of the run of text at the start of `bytes`: no byte of it introduces a code.
// Codes stand a few characters apart, so the run's end is found sixteen bytes at a time
// where the machine has SSE2, a byte's branch taken once a block rather than once a byte
// (the last block overlaps the one before: the bytes before it are text already).
inline std::size_t text_run(const char* bytes, std::size_t n, const CodeDialect& dialect) {
  std::size_t i = 0;
  if (dialect.sought_count == 0) return n;
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 16;
  if (dialect.sought_count <= kSoughtIntroducers && n >= kBlock) {
    for (; i + kBlock <= n; i += kBlock) {
      if (const unsigned hits = introducer_hits(bytes + i, dialect); hits != 0)
        return i + static_cast<std::size_t>(std::countr_zero(hits));
    }
    if (i == n) return n;
    const unsigned hits = introducer_hits(bytes + n - kBlock, dialect) >> (kBlock - (n - i));
    return hits == 0 ? n : i + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  // The short runs at a piece's end, a word at a time.
  if (dialect.sought_count <= kSoughtIntroducers && n - i >= kWord &&
      std::endian::native == std::endian::little) {
    for (; i + kWord <= n; i += kWord) {
      if (const std::uint64_t hits = introducer_hits_in_word(bytes + i, dialect); hits != 0)
        return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
    if (i == n) return n;
    const std::uint64_t hits =
        introducer_hits_in_word(bytes + n - kWord, dialect) >> (8 * (kWord - (n - i)));
    return hits == 0 ? n : i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
  }
  while (i < n && dialect.starts[static_cast<std::uint8_t>(bytes[i])] == CodeKind::kNone) ++i;
  return i;
}

// scan_codes for another board's dialect (`dialect.family` is not kBoard).
template <class Visitor>
std::size_t scan_other_dialect(std::string_view codes, const CodeDialect& dialect, Visitor& visitor,
                               bool final) {
  const std::size_t n = codes.size();
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < n) {
    const CodeKind kind = dialect.starts[static_cast<std::uint8_t>(codes[i])];
    const std::size_t length =
        kind == CodeKind::kNone ? 0 : dialect_code_length(codes, i, kind, dialect, final);
    if (length == 0) {
      ++i;
      continue;
    }
    if (i > run) visitor.text(run, codes.substr(run, i - run));
    if (length == kCodeCutOff) return i;
    if constexpr (requires { visitor.code(i, codes.substr(i, length), kind); })
      visitor.code(i, codes.substr(i, length), kind);
    i += length;
    run = i;
  }
  if (n > run) visitor.text(run, codes.substr(run));
  return n;
}

}  // namespace code_scan_detail

// `final`: nothing follows `codes` (a line's last piece), so that another board's word
// code left open by the end is text; this board's codes are cut off either way.
template <class Visitor>
std::size_t scan_codes(std::string_view codes, const CodeDialect& dialect, Visitor& visitor,
                       bool final = true) {
  using namespace code_scan_detail;
  if (dialect.family != Dialect::kBoard) return scan_other_dialect(codes, dialect, visitor, final);
  const std::size_t n = codes.size();
  const auto kind_of = [&](std::size_t at) {
    return dialect.starts[static_cast<std::uint8_t>(codes[at])];
  };
  std::size_t i = 0;
  while (i < n) {
    const std::size_t end = i + text_run(codes.data() + i, n - i, dialect);
    if (end > i) {
      visitor.text(i, std::string_view(codes.data() + i, end - i));
      i = end;
      if (i == n) return n;
    }
    // An introducer with nothing after it is a code cut off by the end.
    if (i + 1 >= n) return i;
    const CodeKind kind = kind_of(i);
    const char d = codes[i + 1];
    if (dialect.ansi && d == kEsc) {
      visitor.cut_by_escape(i, 1);
      ++i;
      continue;
    }
    switch (kind) {
      case CodeKind::kPipe: {
        if (!is_pipe_tens(d)) {
          visitor.stray_pipe(i);
          i += 2;
          break;
        }
        if (i + 2 >= n) return i;
        const char e = codes[i + 2];
        if (dialect.ansi && e == kEsc) {
          visitor.cut_by_escape(i, 2);
          i += 2;
          break;
        }
        visitor.pipe(i, is_digit(e) ? (d - '0') * 10 + (e - '0') : -1);
        i += 3;
        break;
      }
      case CodeKind::kMci:
        visitor.mci(i, static_cast<std::uint8_t>(d));
        i += 2;
        break;
      default:  // kCaret; kNone is not reached (the run above took it), nor are the
                // other boards' kinds (a dialect of this board has none)
        visitor.caret(i, static_cast<std::uint8_t>(d));
        i += 2;
        break;
    }
  }
  return n;
}

// scan_codes for another board's dialect (`dialect.family` is not kBoard), for a visitor
// of its codes alone: text and code.
template <class Visitor>
std::size_t scan_dialect_codes(std::string_view codes, const CodeDialect& dialect, Visitor& visitor,
                               bool final = true) {
  return code_scan_detail::scan_other_dialect(codes, dialect, visitor, final);
}

}  // namespace tincta
