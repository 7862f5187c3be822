/*
 * Carries out the column effect of one ANSI sequence on x_, saved_ and wrap_, which put() and
 * put_glyphs() go on from. Each arm keeps x_ within 0 to kLast.
 */
#include "console/column_follower.h"

#include <algorithm>

namespace tincta {

AnsiColumnMove ColumnFollower::follow(const AnsiSequence& sequence) {
  using Kind = AnsiColumnMove::Kind;
  const AnsiColumnMove move = AnsiInterpreter::column_move(sequence);
  constexpr int kLast = kScreenCols - 1;
  switch (move.kind) {
    case Kind::kStays:
      break;
    case Kind::kForward:
      x_ = std::min(x_ + move.n, kLast);
      break;
    case Kind::kBack:
      x_ = std::max(x_ - move.n, 0);
      break;
    case Kind::kTo:
      // Columns in a sequence count from 1: 10 gives x_ 9, and 0 is clamped to 0.
      x_ = std::clamp(move.n - 1, 0, kLast);
      break;
    case Kind::kSave:
      saved_ = x_;
      break;
    case Kind::kRestore:
      x_ = saved_;
      break;
    case Kind::kWrapOn:
      wrap_ = true;
      break;
    case Kind::kWrapOff:
      wrap_ = false;
      break;
  }
  return move;
}

}  // namespace tincta
