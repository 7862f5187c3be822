// The colour-code syntax of both programs: where a code starts, how many characters it
// takes, and the dialect a string is read in. The viewer's renderer and its check of
// display files act on what the scan finds (viewer/code_renderer.h, viewer/check/), and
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
// A code cut off by the end of the string is handed to no one: the scan returns its
// position (the string's length when there is none).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tincta {

// What a byte starts in a dialect.
enum class CodeKind : std::uint8_t {
  kNone,   // nothing: the byte is text
  kPipe,   // a colour by number, |00 to |22
  kCaret,  // a colour pair, ^0 to ^9
  kMci,    // an MCI code: a sample value, the date or time, or an action
};

struct Introducer {
  std::uint8_t byte;
  CodeKind kind;
};

struct CodeDialect {
  std::array<CodeKind, 256> starts{};  // what each byte introduces
  // |16 to |22 set the background to the code minus this.
  std::uint8_t pipe_background_base = 16;
  // A caret code also takes the control codes 10 and 1 to 9 for the digits 0 to 9.
  bool caret_control_forms = false;
  // The pause prompt's own subset of the MCI codes: @9, @o and @p to @z are none.
  bool pause_prompt = false;
  // Escape sequences act (the console interprets them), so a code never takes an ESC.
  bool ansi = false;
};

// A dialect whose introducers are `live`, with the rules' defaults.
constexpr CodeDialect make_dialect(std::span<const Introducer> live) {
  CodeDialect dialect;
  for (const Introducer& introducer : live) dialect.starts[introducer.byte] = introducer.kind;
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

namespace code_scan_detail {

inline constexpr char kEsc = '\x1b';

constexpr bool is_pipe_tens(char c) {
  return c >= '0' && c <= '2';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace code_scan_detail

template <class Visitor>
std::size_t scan_codes(std::string_view codes, const CodeDialect& dialect, Visitor& visitor) {
  using namespace code_scan_detail;
  const std::size_t n = codes.size();
  const auto kind_of = [&](std::size_t at) {
    return dialect.starts[static_cast<std::uint8_t>(codes[at])];
  };
  std::size_t i = 0;
  while (i < n) {
    std::size_t end = i;
    while (end < n && kind_of(end) == CodeKind::kNone) ++end;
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
      case CodeKind::kCaret:
      case CodeKind::kNone:  // not reached: the run above took it
        visitor.caret(i, static_cast<std::uint8_t>(d));
        i += 2;
        break;
    }
  }
  return n;
}

}  // namespace tincta
