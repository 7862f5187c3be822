#include "console/vt/renderer.h"

#include <algorithm>

namespace tincta {

VtRenderer::VtRenderer(int cols, int rows, const TerminalCaps& caps, TerminalCharset charset,
                       bool ice)
    : cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      writer_(cols_, rows_, caps, std::move(charset), ice),
      origin_(rows_ - 1) {}

void VtRenderer::set_cursor(Point p) {
  const Point at{std::clamp(p.x, 0, cols_ - 1), std::clamp(p.y, 0, rows_ - 1)};
  origin_ = at.y;
  reached_ = 0;
  writer_.know_cursor(at);
  final_cursor_ = at;
  end_ = final_cursor_;
}

void VtRenderer::assume_cursor(int row) {
  origin_ = std::clamp(row, 0, rows_ - 1);
  reached_ = 0;
}

void VtRenderer::resize(int cols, int rows, std::optional<Point> cursor) {
  // The terminal moved the block's rows as far as it moved the cursor (a shorter screen
  // pushes rows into the scrollback, a taller one may take them back).
  if (cursor && final_cursor_) origin_ += cursor->y - final_cursor_->y;
  cols_ = std::max(cols, 1);
  rows_ = std::max(rows, 1);
  // Rows below the screen are gone; a whole block is made whole again by line feeds.
  reached_ = std::min(reached_, rows_ - 1 - origin_);
  writer_.resize(cols_, rows_);
  below_clean_ = false;
  repaint_pending_ = true;
}

void VtRenderer::forget(std::optional<Point> cursor) {
  writer_.forget();
  if (cursor) {
    origin_ = cursor->y + (cursor->x > 0 ? 1 : 0);
    reached_ = -1;
    below_clean_ = false;
  }
}

int VtRenderer::visible_cols() const {
  return std::min(cols_, kScreenCols);
}

int VtRenderer::last_visible_row() const {
  // While clipped the terminal's last row holds the notice.
  return clipped() ? rows_ - 2 : rows_ - 1;
}

bool VtRenderer::visible(int y) const {
  const int t = origin_ + y;
  return y <= reached_ && t >= 0 && t <= last_visible_row();
}

void VtRenderer::render(Screen& screen, std::string& out) {
  const Screen::Changes changes = screen.take_changes();
  const Screen& model = screen;
  writer_.set_modes(out);
  const bool repaint = repaint_pending_;
  repaint_pending_ = false;
  if (repaint) erase_block(out);
  const bool was_whole = whole_;
  const int need = rows_needed(model, changes.scrolls);
  if (!whole_) {
    // Line-by-line output scrolled the whole screen: on the terminal it goes on
    // downwards, as any command's output does.
    for (const ScrollOp& op : changes.scrolls) follow_output(op.count);
  }
  make_room(model, need, out);
  if (whole_) writer_.know_region(out);
  // A block made whole just now has nothing on the terminal worth moving: the row diff
  // paints it.
  if (was_whole && !repaint) {
    for (const ScrollOp& op : changes.scrolls) replay(op, out);
  }
  const int rows = std::min({reached_ + 1, model.rows(), kBlockRows});
  for (int y = 0; y < rows; ++y) {
    if (visible(y)) writer_.diff_row(model.row(y), origin_ + y, out);
  }
  if (clipped()) writer_.show_notice(out);

  const int x = std::clamp(model.cursor.x, 0, visible_cols() - 1);
  const int y = std::clamp(origin_ + model.cursor.y, 0, std::max(last_visible_row(), 0));
  writer_.move_to(x, y, out);
  final_cursor_ = Point{x, y};
  settle_end(model);
}

// The block's last row this render needs on the terminal. The block is made whole when
// the program drew below the row its cursor is on, or scrolled a window that is not the
// whole screen: neither is line-by-line output.
int VtRenderer::rows_needed(const Screen& screen, const std::vector<ScrollOp>& scrolls) {
  const int model_last = std::min(screen.rows(), kBlockRows) - 1;
  for (const ScrollOp& op : scrolls) {
    if (op.top != 0 || op.bottom != model_last) whole_ = true;
  }
  if (whole_) return model_last;
  const int cursor_row = std::clamp(screen.cursor.y, 0, model_last);
  for (int y = model_last; y > std::max(reached_, cursor_row); --y) {
    const Cell* cells = screen.row(y);
    if (std::any_of(cells, cells + kScreenCols, [](const Cell& c) { return c.known; })) {
      whole_ = true;
      return model_last;
    }
  }
  return cursor_row;
}

// The model's rows moved up by `count`: the block moves down as far, its rows staying
// where they are on the terminal; rows that scrolled through the model between two
// renders never reached the terminal, and take no room on it.
void VtRenderer::follow_output(int count) {
  count = std::min(count, reached_ + 1);
  if (count <= 0) return;
  origin_ += count;
  reached_ -= count;
}

// Brings the block's rows up to `need` onto the terminal. On a terminal shorter than the
// block the rows about to go above the screen are painted first, so that the scrollback
// keeps them as the program has them.
void VtRenderer::make_room(const Screen& screen, int need, std::string& out) {
  const int fits = rows_ - 1 - std::min(origin_, 0);  // the last row that stays on the screen
  if (need > fits && fits > reached_ && !clipped()) {
    grow(fits, out);
    const int leaving = need - fits;  // rows that go above the screen
    for (int y = std::max(0, -origin_); y < leaving - origin_ && y <= reached_; ++y) {
      if (visible(y)) writer_.diff_row(screen.row(y), origin_ + y, out);
    }
  }
  grow(need, out);
}

// Brings the block's rows up to `last_row` onto the terminal: rows already on the screen
// below the block are taken over (and erased, once the block is whole: nothing stale
// stays inside it), the rest come in by line feeds at the bottom of the whole screen,
// which push the rows above into the scrollback.
void VtRenderer::grow(int last_row, std::string& out) {
  if (last_row <= reached_) return;
  const int bottom = rows_ - 1;
  const int first_new = std::max(reached_ + 1, -origin_);
  const int last_on_screen = std::min(last_row, bottom - origin_);
  if (first_new <= last_on_screen) {
    if (whole_ && !below_clean_) {
      writer_.erase_below(origin_ + first_new, out);
      below_clean_ = true;
    }
    if (below_clean_) {
      writer_.blank_rows(origin_ + first_new, origin_ + last_on_screen);
    } else {
      writer_.forget_rows(origin_ + first_new, origin_ + last_on_screen);
    }
  }
  const int feeds = last_row - std::max(bottom - origin_, reached_);
  if (feeds > 0) {
    writer_.feed_whole_screen(feeds, out);
    origin_ -= feeds;
    below_clean_ = true;  // nothing is below the block
  }
  reached_ = last_row;
}

// After a resize: the block's rows on the screen and everything below them are erased,
// for the row diff to paint again.
void VtRenderer::erase_block(std::string& out) {
  if (reached_ < 0) return;
  const int top = std::max(origin_, 0);
  if (top > rows_ - 1) return;
  writer_.erase_below(top, out);
  below_clean_ = true;
}

void VtRenderer::replay(const ScrollOp& op, std::string& out) {
  if (clipped() || op.bottom < op.top || op.count <= 0 || op.bottom > reached_) {
    return;  // the row diff repaints instead
  }
  const int bottom = origin_ + op.bottom;
  const int first = std::max(op.top, -origin_);  // rows above the screen are gone already
  if (bottom > rows_ - 1 || first > op.bottom) return;
  writer_.scroll(origin_ + first, bottom, op.count, op.fill_attr, op.fill_plain, out);
}

// Where the shell is to continue if the program ended now.
void VtRenderer::settle_end(const Screen& screen) {
  int row = kBlockRows;  // a whole block: below it
  if (!whole_) {
    int last = -1;
    for (int y = std::min(reached_, screen.rows() - 1); y >= 0 && last < 0; --y) {
      const Cell* cells = screen.row(y);
      if (std::any_of(cells, cells + kScreenCols,
                      [this](const Cell& c) { return writer_.shows_something(c); }))
        last = y;
    }
    if (last < 0) {
      end_ = final_cursor_;  // nothing shows: where the cursor is
      return;
    }
    row = std::max(last + 1, screen.cursor.y + (screen.cursor.x > 0 ? 1 : 0));
  }
  end_ = Point{0, std::clamp(origin_ + row, 0, rows_)};
}

std::string VtRenderer::restore_sequence() const {
  return writer_.restore_sequence(end_);
}

}  // namespace tincta
