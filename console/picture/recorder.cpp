#include "console/picture/recorder.h"

#include <algorithm>
#include <array>

#include "console/vga_look.h"

namespace tincta {
namespace {

// A row of blanks in light grey on black (what Cell{} is).
constexpr std::array<Cell, kScreenCols> kBlankRow{};

// Blank as any picture shows it: blank glyphs on black. A blinking blank is kept, since
// with ice colours its background is bright.
bool is_blank(const Cell& cell) {
  return is_blank_glyph(cell.ch) && (cell.attr & 0xF0) == 0;
}

}  // namespace

ScreenRecorder::ScreenRecorder(RowSink& sink, int rows, FrameSink* frames, Backend* timekeeper)
    : sink_(sink), frames_(frames), timekeeper_(timekeeper), rows_(std::max(rows, 1)) {}

StartInfo ScreenRecorder::start() {
  return StartInfo{rows_, Point{0, 0}, 0x07, true};
}

void ScreenRecorder::present(Screen& screen) {
  if (frames_ != nullptr && !finished_) frames_->frame(screen, top(), clock_ms());
  screen.take_changes();
}

void ScreenRecorder::maybe_present(Screen& screen) {
  // Nothing is shown, but the scroll record must not pile up.
  if (screen.pending_scrolls() > 0) screen.take_changes();
}

void ScreenRecorder::take(const Cell* cells, int left, int right) {
  left = std::max(left, 0);
  right = std::min(right, kScreenCols - 1);
  const bool whole = left == 0 && right == kScreenCols - 1;
  if (std::all_of(cells + left, cells + right + 1, is_blank)) {
    ++pending_blanks_;
    return;
  }
  for (; pending_blanks_ > 0; --pending_blanks_) add(kBlankRow.data());
  if (whole) {
    add(cells);
    return;
  }
  std::array<Cell, kScreenCols> part = kBlankRow;
  std::copy(cells + left, cells + right + 1, part.begin() + left);
  add(part.data());
}

void ScreenRecorder::row_leaving(const Cell* cells, int left, int right) {
  take(cells, left, right);
}

void ScreenRecorder::window_clearing(const Screen& screen, Point min, Point max) {
  for (int y = min.y; y <= max.y; ++y) take(screen.row(y), min.x, max.x);
  drop_pending_blanks();
}

std::string ScreenRecorder::finish_picture(const Screen& screen) {
  if (finished_) return "the picture was finished already";
  if (frames_ != nullptr) frames_->frame(screen, top(), clock_ms());
  finished_ = true;
  for (int y = 0; y < screen.rows(); ++y) take(screen.row(y), 0, kScreenCols - 1);
  drop_pending_blanks();
  return sink_.finish();
}

}  // namespace tincta
