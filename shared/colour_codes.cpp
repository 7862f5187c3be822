#include "shared/colour_codes.h"

#include <array>

#include "shared/colorchng.h"

namespace tincta {
namespace {

struct CaretRow {
  char digit;
  std::uint8_t control;  // the control code that stands for the digit after Ctrl-C
  std::uint8_t fg, bg;
  bool blink;
};

constexpr std::array<CaretRow, 10> kCaretRows{{
    {'0', 10, 15, 0, false},  // white on black
    {'1', 1, 7, 0, false},    // light grey on black
    {'2', 2, 1, 0, false},    // blue on black
    {'3', 3, 11, 0, false},   // light cyan on black
    {'4', 4, 9, 0, false},    // light blue on black
    {'5', 5, 14, 0, false},   // yellow on black
    {'6', 6, 15, 1, false},   // white on blue
    {'7', 7, 4, 0, false},    // red on black
    {'8', 8, 12, 0, true},    // light red on black, blinking
    {'9', 9, 10, 0, false},   // light green on black
}};

enum class PipeTarget { Foreground, Background };

struct PipeRow {
  int first, last;
  PipeTarget target;
};

constexpr std::array<PipeRow, 2> kPipeRows{{
    {0, 15, PipeTarget::Foreground},
    {16, 22, PipeTarget::Background},
}};

// Row of the caret table for each byte: digits in the first half, control forms in the
// second; -1 for none.
struct CaretIndex {
  std::array<std::int8_t, 256> digits{};
  std::array<std::int8_t, 256> controls{};
};

constexpr CaretIndex kCaretIndex = [] {
  CaretIndex index;
  index.digits.fill(-1);
  index.controls.fill(-1);
  for (std::size_t r = 0; r < kCaretRows.size(); ++r) {
    index.digits[static_cast<std::uint8_t>(kCaretRows[r].digit)] = static_cast<std::int8_t>(r);
    index.controls[static_cast<std::uint8_t>(kCaretRows[r].digit)] = static_cast<std::int8_t>(r);
    index.controls[kCaretRows[r].control] = static_cast<std::int8_t>(r);
  }
  return index;
}();

int caret_row(std::uint8_t ch, const CodeDialect& dialect) {
  return dialect.caret_control_forms ? kCaretIndex.controls[ch] : kCaretIndex.digits[ch];
}

}  // namespace

void apply_caret(Console& console, std::uint8_t ch, const CodeDialect& dialect) {
  const int r = caret_row(ch, dialect);
  if (r < 0) return;
  const CaretRow& row = kCaretRows[static_cast<std::size_t>(r)];
  COLORCHNG(console, row.fg, row.bg);
  if (row.blink) COLORCHNG(console, kBlinkOn, kColourUnchanged);
}

void apply_pipe(Console& console, int nn, const CodeDialect& dialect) {
  for (const PipeRow& row : kPipeRows) {
    if (nn < row.first || nn > row.last) continue;
    if (row.target == PipeTarget::Foreground)
      COLORCHNG(console, static_cast<std::uint8_t>(nn), kColourUnchanged);
    else
      COLORCHNG(console, kColourUnchanged,
                static_cast<std::uint8_t>(nn - dialect.pipe_background_base));
    return;
  }
}

bool is_caret_code(std::uint8_t ch, const CodeDialect& dialect) {
  return caret_row(ch, dialect) >= 0;
}

bool is_pipe_code(int nn) {
  for (const PipeRow& row : kPipeRows)
    if (nn >= row.first && nn <= row.last) return true;
  return false;
}

}  // namespace tincta
