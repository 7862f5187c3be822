// Follows the cursor's column as the console moves it, without a screen, for a reader
// that must know where output lands on a row (the checker of display files): glyphs,
// the four codes that act (7, 8, 10, 13), wrapping at the right edge (or, with it off,
// the edge column overwritten), and the moves of the ANSI mode's sequences. The window
// spans the whole width; rows are not followed, only whether one was left.
#pragma once

#include <cstdint>

#include "console/ansi.h"
#include "console/screen.h"

namespace tincta {

class ColumnFollower {
 public:
  enum class Step : std::uint8_t {
    kShown,    // a glyph written; the cursor moved on along the row
    kWrapped,  // a glyph written in the last column; the cursor went to the next row
    kActed,    // 7, 8 or 13: the cursor stayed on its row
    kNewRow,   // 10: the cursor went to the next row, its column kept
  };

  // Writes one byte as the console's character output does.
  Step put(std::uint8_t byte) {
    switch (byte) {
      case 7:
        return Step::kActed;
      case 8:
        if (x_ > 0) --x_;
        return Step::kActed;
      case 10:
        return Step::kNewRow;
      case 13:
        x_ = 0;
        return Step::kActed;
      default:
        return put_glyphs(1) != 0 ? Step::kWrapped : Step::kShown;
    }
  }

  // Writes `n` glyphs (no code that acts among them); returns how often the cursor
  // wrapped to the next row.
  int put_glyphs(std::size_t n) {
    if (n == 0) return 0;
    const std::size_t room = static_cast<std::size_t>(kScreenCols - x_);
    if (n < room) {
      x_ += static_cast<int>(n);
      return 0;
    }
    if (!wrap_) {
      x_ = kScreenCols - 1;
      return 0;
    }
    const std::size_t after = n - room;  // glyphs written once the first wrap is made
    x_ = static_cast<int>(after % kScreenCols);
    return 1 + static_cast<int>(after / kScreenCols);
  }

  // A line end (13 then 10) as the console writes it.
  void line_end() { x_ = 0; }

  // Follows a sequence of the ANSI mode; returns its move.
  AnsiColumnMove follow(const AnsiSequence& sequence);

  int x() const { return x_; }  // 0-based column of the cursor
  bool wrap() const { return wrap_; }

 private:
  int x_ = 0;
  int saved_ = 0;
  bool wrap_ = true;
};

}  // namespace tincta
