// The scan that finds the pipe, caret and MCI codes of a code string: the one place that
// says where a code starts and how many characters it takes. The renderer acts on what
// it finds (viewer/code_renderer.h); the checker of display files measures and reports.
//
// A visitor is handed, in order (`at` is the code's position in the string):
//   text(std::size_t at, std::string_view run)   characters that start no code
//   pipe(std::size_t at, int nn)     '|' and two characters, the first '0'-'2': nn is the
//                                    number they make, or -1 when the second is no digit
//   stray_pipe(std::size_t at)       '|' and a character other than '0'-'2' (both used up)
//   caret(std::size_t at, std::uint8_t ch)  '^' or Ctrl-C, and the character after it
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
#include <string_view>

namespace tincta {

namespace code_scan_detail {

inline constexpr auto kIntroducer = [] {
  std::array<bool, 256> is{};
  is['|'] = is['^'] = is[3] = is['@'] = true;
  return is;
}();

inline constexpr char kEsc = '\x1b';

constexpr bool is_pipe_tens(char c) {
  return c >= '0' && c <= '2';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace code_scan_detail

// `ansi`: escape sequences act, so a code never takes an ESC.
template <class Visitor>
std::size_t scan_codes(std::string_view codes, bool ansi, Visitor& visitor) {
  using namespace code_scan_detail;
  const std::size_t n = codes.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t end = i;
    while (end < n && !kIntroducer[static_cast<std::uint8_t>(codes[end])]) ++end;
    if (end > i) {
      visitor.text(i, std::string_view(codes.data() + i, end - i));
      i = end;
      if (i == n) return n;
    }
    // An introducer with nothing after it is a code cut off by the end.
    if (i + 1 >= n) return i;
    const char introducer = codes[i];
    const char d = codes[i + 1];
    if (ansi && d == kEsc) {
      visitor.cut_by_escape(i, 1);
      ++i;
      continue;
    }
    if (introducer == '|') {
      if (!is_pipe_tens(d)) {
        visitor.stray_pipe(i);
        i += 2;
        continue;
      }
      if (i + 2 >= n) return i;
      const char e = codes[i + 2];
      if (ansi && e == kEsc) {
        visitor.cut_by_escape(i, 2);
        i += 2;
        continue;
      }
      visitor.pipe(i, is_digit(e) ? (d - '0') * 10 + (e - '0') : -1);
      i += 3;
    } else if (introducer == '@') {
      visitor.mci(i, static_cast<std::uint8_t>(d));
      i += 2;
    } else {
      visitor.caret(i, static_cast<std::uint8_t>(d));
      i += 2;
    }
  }
  return n;
}

}  // namespace tincta
