// The caret-code writer: a scan of the string with two small colour tables.
#include "config/cwrite.h"

#include <cstdint>

#include "console/console.h"
#include "shared/colorchng.h"

namespace tincta {
namespace {

constexpr std::uint8_t kUnchanged = 99;
constexpr std::uint8_t kBlinkOn = 20;

struct CaretColour {
  std::uint8_t fg;
  std::uint8_t bg;
  bool blink;
};

// Indexed by the digit after '^'.
constexpr CaretColour kCaretColours[10] = {
    {15, 0, false},  // white on black
    {7, 0, false},   // light grey on black
    {1, 0, false},   // blue on black
    {11, 0, false},  // light cyan on black
    {9, 0, false},   // light blue on black
    {14, 0, false},  // yellow on black
    {15, 1, false},  // white on blue
    {4, 0, false},   // red on black
    {12, 0, true},   // light red on black, blinking
    {10, 0, false},  // light green on black
};

void apply_caret(Console& console, char c) {
  if (c < '0' || c > '9') return;
  const CaretColour& colour = kCaretColours[c - '0'];
  COLORCHNG(console, colour.fg, colour.bg);
  if (colour.blink) COLORCHNG(console, kBlinkOn, kUnchanged);
}

// Pipe codes by their two-digit number NN: the first rows set the foreground NN, the
// others the background NN - 15 (so |16 is blue; black has no pipe code here).
struct PipeRange {
  int first;
  int last;
  bool background;
};

constexpr PipeRange kPipeRanges[] = {
    {0, 15, false},
    {16, 22, true},
};

void apply_pipe(Console& console, char d, char e) {
  if (e < '0' || e > '9') return;
  const int nn = (d - '0') * 10 + (e - '0');
  for (const PipeRange& range : kPipeRanges) {
    if (nn < range.first || nn > range.last) continue;
    if (range.background)
      COLORCHNG(console, kUnchanged, static_cast<std::uint8_t>(nn - 15));
    else
      COLORCHNG(console, static_cast<std::uint8_t>(nn), kUnchanged);
    return;
  }
}

}  // namespace

void CWRITE(Console& console, std::string_view S) {
  // Positions run 1..N as in a length-prefixed string. A code cut off by the end of the
  // string is dropped: nothing past position N is read.
  const std::size_t N = S.size();
  if (N == 0) return;
  std::size_t i = 1;
  auto at = [&](std::size_t pos) { return S[pos - 1]; };
  for (;;) {
    const char c = at(i);
    if (c == '^') {
      ++i;
      if (i <= N) apply_caret(console, at(i));
    } else if (c == '|') {
      ++i;
      if (i <= N) {
        const char d = at(i);
        if (d >= '0' && d <= '2') {
          ++i;
          if (i <= N) apply_pipe(console, d, at(i));
        }
      }
    } else {
      console.write(c);
    }
    if (i >= N) return;
    ++i;
  }
}

}  // namespace tincta
