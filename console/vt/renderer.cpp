#include "console/vt/renderer.h"

#include <algorithm>

namespace tincta {

VtRenderer::VtRenderer(int cols, int rows, const TerminalCaps& caps, TerminalCharset charset,
                       bool ice)
    : writer_(cols, std::max(rows, 1), caps, std::move(charset), ice),
      origin_(writer_.rows() - 1) {}

void VtRenderer::RowRing::add(const Cell* cells) {
  // Until it is full the ring starts at 0: a row more is added at the end. Its memory
  // doubles as it grows, but never beyond the capacity.
  if (count_ < capacity_ && cells_.size() < (count_ + 1) * kScreenCols) {
    const std::size_t need = (count_ + 1) * kScreenCols;
    if (cells_.capacity() < need) {
      cells_.reserve(std::min(std::max(need, 2 * cells_.capacity()), capacity_ * kScreenCols));
    }
    cells_.resize(need);
  }
  if (count_ == capacity_) {
    first_ = (first_ + 1) % capacity_;
    --count_;
    ++dropped_;
  }
  std::copy_n(cells, kScreenCols, &cells_[((first_ + count_) % capacity_) * kScreenCols]);
  ++count_;
}

void VtRenderer::set_cursor(Point p) {
  const Point at{std::clamp(p.x, 0, writer_.cols() - 1), std::clamp(p.y, 0, terminal_rows() - 1)};
  origin_ = at.y;
  reached_ = 0;
  writer_.know_cursor(at);
  final_cursor_ = at;
  end_ = final_cursor_;
}

void VtRenderer::assume_cursor(int row) {
  origin_ = std::clamp(row, 0, terminal_rows() - 1);
  reached_ = 0;
}

void VtRenderer::resize(int cols, int rows, std::optional<Point> cursor) {
  // The terminal moved the block's rows as far as it moved the cursor (a shorter screen
  // pushes rows into the scrollback, a taller one may take them back). A whole block is
  // placed again whatever the terminal did (see place_after_resize()).
  if (cursor && final_cursor_) origin_ += cursor->y - final_cursor_->y;
  writer_.resize(cols, std::max(rows, 1));
  // Rows below the screen are gone; a whole block is made whole again by line feeds.
  reached_ = std::min(reached_, terminal_rows() - 1 - origin_);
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

void VtRenderer::row_leaving(const Cell* cells, int left, int right) {
  // Only a full-width window scrolls as a ScrollOp, with which the rows are matched.
  if (left <= 0 && right >= kScreenCols - 1) left_.add(cells);
}

void VtRenderer::window_clearing(Point min, Point max) {
  if (min.x <= 0 && min.y <= 0 && max.x >= kScreenCols - 1) top_cleared_ = true;
}

int VtRenderer::last_visible_row() const {
  // While clipped the terminal's last row holds the notice.
  return clipped() ? terminal_rows() - 2 : terminal_rows() - 1;
}

bool VtRenderer::visible(int d) const {
  const int t = origin_ + d;
  return d <= reached_ && t >= 0 && t <= last_visible_row();
}

void VtRenderer::render(Screen& screen, std::string& out) {
  const Screen::Changes changes = screen.take_changes();
  const Screen& model = screen;
  writer_.set_modes(out);
  const bool repaint = repaint_pending_;
  repaint_pending_ = false;
  if (repaint) {
    place_after_resize(model, out);
    erase_block(out);
  }
  const bool was_whole = whole_;
  int need = rows_needed(model, changes.scrolls);
  if (!whole_) {
    // Line-by-line output scrolled the whole screen: on the terminal it goes on
    // downwards, as any command's output does.
    for (const ScrollOp& op : changes.scrolls) follow_output(op.count);
  } else {
    if (!was_whole && !clipped()) {
      // Made whole now: on a short terminal the rows the text does not need are left out,
      // unless it has reached the window's bottom already.
      const bool scrolled = std::any_of(changes.scrolls.begin(), changes.scrolls.end(),
                                        [](const ScrollOp& op) { return op.top == 0; });
      last_kept_ = needed(model, kScreenRows - 1);
      fold_ = scrolled ? 0 : foldable(model);
    }
    need = height() - 1;
  }
  const bool on_terminal = was_whole && !repaint;
  if (whole_) take_scrolls(changes.scrolls, on_terminal, out);
  const bool push = whole_;
  // Made whole now, what left its top goes out first, as output line by line, before the
  // block takes its rows.
  if (push && !was_whole) push_pending(model, false, out);
  make_room(model, need, out);
  if (whole_) writer_.know_region(out);
  if (push && was_whole) push_pending(model, true, out);
  left_.clear();
  if (whole_ && top_cleared_ && !clipped() && pending_total() == 0 && origin_ < 0) {
    // Cleared, the block's first rows come back onto the screen as far as rows it does
    // not need can be left out again.
    const bool before = last_kept_;
    if (fold_ == 0) last_kept_ = needed(model, kScreenRows - 1);
    const int want = foldable(model);
    const int back = std::min(want - fold_, -origin_);
    if (back > 0) {
      origin_ += back;
      fold_ += back;
      reached_ = height() - 1;
    } else {
      last_kept_ = before;
    }
  }
  top_cleared_ = false;
  if (whole_ && fold_ > 0 && !clipped() && pending_total() == 0) {
    const int keep = rows_to_leave_out(model);
    std::vector<const Cell*> rows;
    for (int j = 0; j < fold_ - keep; ++j) rows.push_back(model.row(first_on_screen() + j));
    unfold(rows, out);
  }

  const int rows = std::min(reached_ + 1, height());
  for (int d = 0; d < rows; ++d) {
    const int y = model_row(d);
    if (visible(d) && y < model.rows()) writer_.diff_row(model.row(y), origin_ + d, out);
  }
  if (clipped()) writer_.show_notice(out);

  writer_.whole_region(out);
  const int x = std::clamp(model.cursor.x, 0, writer_.visible_cols() - 1);
  int cursor_row = std::min(model.cursor.y, height() - 1);
  if (last_kept_ && model.cursor.y >= height() - 1) {
    cursor_row = model.cursor.y == kScreenRows - 1 ? height() - 1 : height() - 2;
  }
  const int y = std::clamp(origin_ + cursor_row, 0, std::max(last_visible_row(), 0));
  writer_.move_to(x, y, out);
  final_cursor_ = Point{x, y};
  settle_end(model);
}

// The block's last row this render needs on the terminal. The block is made whole when
// the program drew below the row its cursor is on, or scrolled a window that is not the
// whole screen: neither is line-by-line output; or when it writes on the last row.
int VtRenderer::rows_needed(const Screen& screen, const std::vector<ScrollOp>& scrolls) {
  const int model_last = std::min(screen.rows(), kScreenRows) - 1;
  for (const ScrollOp& op : scrolls) {
    if (op.top != 0 || op.bottom != model_last) whole_ = true;
  }
  if (whole_) return model_last;
  const int cursor_row = std::clamp(screen.cursor.y, 0, model_last);
  // Writing on the last row the program fills the block, whether it got there line by
  // line or by a window of its own (a status line).
  if (cursor_row == model_last && screen.cursor.x > 0) {
    whole_ = true;
    return model_last;
  }
  for (int y = model_last; y > std::max(reached_, cursor_row); --y) {
    const Cell* cells = screen.row(y);
    if (std::any_of(cells, cells + kScreenCols, [](const Cell& c) { return c.known; })) {
      whole_ = true;
      return model_last;
    }
  }
  return cursor_row;
}

// The text needs the model's row y: something of it shows, or the cursor is on it.
bool VtRenderer::needed(const Screen& screen, int y) const {
  return screen.cursor.y == y || shows_something(screen.row(y));
}

bool VtRenderer::shows_something(const Cell* cells) const {
  return std::any_of(cells, cells + kScreenCols,
                     [this](const Cell& c) { return writer_.shows_something(c); });
}

// How many of the rows at the block's bottom the text does not need: of those just above
// its last row where that is kept (a status line), else from the last row itself.
int VtRenderer::rows_to_leave_out(const Screen& screen) const {
  const int last = std::min(screen.rows(), kScreenRows) - 1;
  if (!last_kept_ && needed(screen, last)) return 0;
  int count = last_kept_ ? 0 : 1;
  for (int y = last - 1; y >= 0 && !needed(screen, y); --y) ++count;
  return count;
}

int VtRenderer::foldable(const Screen& screen) const {
  return std::min(std::max(kScreenRows - terminal_rows(), 0), rows_to_leave_out(screen));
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
  const int fits =
      terminal_rows() - 1 - std::min(origin_, 0);  // the last row that stays on the screen
  if (need > fits && fits > reached_ && !clipped()) {
    grow(fits, out);
    const int leaving = need - fits;  // rows that go above the screen
    for (int d = std::max(0, -origin_); d < leaving - origin_ && d <= reached_; ++d) {
      if (visible(d)) writer_.diff_row(screen.row(model_row(d)), origin_ + d, out);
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
  const int bottom = terminal_rows() - 1;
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
  if (clipped()) {
    // Nothing moves while the terminal is too small: what does not fit waits.
    reached_ = std::max(reached_, std::min(last_row, bottom - origin_));
    return;
  }
  if (feeds > 0) {
    writer_.feed_whole_screen(feeds, out);
    origin_ -= feeds;
    below_clean_ = true;  // nothing is below the block
  }
  reached_ = last_row;
}

// After a resize a whole block stands whole again, where the cursor says the terminal
// moved its rows, but within the screen: some terminals wrap long rows anew at another
// width and push some into their history meanwhile, or take rows back from it when they
// grow. Its rows are all painted again.
void VtRenderer::place_after_resize(const Screen& screen, std::string& out) {
  if (!whole_) return;
  if (clipped()) {
    fold_ = 0;
    return;
  }
  fold_ = std::min(fold_, foldable(screen));
  const int lowest = terminal_rows() - height();
  // On a terminal shorter than the block, its first rows that are still on the screen go
  // into the history, as the program has them.
  const int above = std::max(origin_, 0);
  const int leaving = std::min(-lowest, kScreenRows) - std::max(-origin_, 0);
  if (lowest < 0 && leaving > 0) {
    for (int j = 0; j < leaving; ++j) {
      writer_.diff_row(screen.row(std::max(-origin_, 0) + j), above + j, out);
    }
    writer_.feed_whole_screen(leaving + above, out);
    origin_ = lowest;
  }
  // A block that no longer fits below the rows above it (the terminal took rows from
  // below the cursor, as tmux does when it shrinks) moves up by line feeds, which take
  // the rows above into the history rather than over them.
  if (lowest >= 0 && origin_ > lowest) {
    writer_.feed_whole_screen(origin_ - lowest, out);
    origin_ = lowest;
  }
  origin_ = std::clamp(origin_, std::min(lowest, 0), lowest);
  reached_ = height() - 1;
}

// After a resize: the block's rows on the screen and everything below them are erased,
// for the row diff to paint again.
void VtRenderer::erase_block(std::string& out) {
  if (reached_ < 0) return;
  const int top = std::max(origin_, 0);
  if (top > terminal_rows() - 1) return;
  writer_.erase_below(top, out);
  below_clean_ = true;
}

// Takes the scrolls of the model's windows: the rows that left the block's top wait to be
// pushed into the terminal's history; other windows scroll in a scroll region, when the
// block is on the terminal (`on_terminal`), else the row diff paints them. The rows that
// left are matched with the scrolls in order; when they do not match (the model gave up
// following its scrolls), none is kept.
void VtRenderer::take_scrolls(const std::vector<ScrollOp>& scrolls, bool on_terminal,
                              std::string& out) {
  clear_pending();  // what left_ held before this render is gone
  std::size_t total = 0;
  for (const ScrollOp& op : scrolls) total += static_cast<std::size_t>(std::max(op.count, 0));
  const bool matched = total == left_.total();
  std::size_t first = 0;  // the scroll's first row among all that left
  for (const ScrollOp& op : scrolls) {
    const auto count = static_cast<std::size_t>(std::max(op.count, 0));
    if (op.top != 0) {
      if (on_terminal) replay(op, out);
    } else if (count > 0) {
      for (std::size_t g = first; g < first + count; ++g) {
        if (matched && g >= left_.dropped()) {
          pending_.push_back(left_.row(g - left_.dropped()));
        } else {
          ++pending_dropped_;
        }
      }
      pending_bottom_ = op.bottom;
      pending_fill_ = Fill{op.fill_attr, op.fill_plain};
    }
    first += count;
  }
}

// Pushes the rows that left the block's top into the terminal's history. The block's rows
// above the screen are there already: what goes there now are the rows that pass the
// screen's top row, `above` rows later in the sequence of the rows that left and then
// those now in the window; first those that the rows left out above the block's last
// make room for. With `on_terminal` false the block is not on the terminal yet (it is
// being made whole): nothing below the window is kept.
void VtRenderer::push_pending(const Screen& screen, bool on_terminal, std::string& out) {
  const std::size_t scrolled = pending_total();
  if (scrolled == 0 || clipped()) {
    clear_pending();
    return;
  }
  const auto above = static_cast<std::size_t>(first_on_screen());
  const auto unfolded = static_cast<std::size_t>(fold_);
  const std::size_t window_rows = static_cast<std::size_t>(pending_bottom_) + 1;
  std::vector<const Cell*> rows;
  for (std::size_t i = above; i < above + unfolded + scrolled; ++i) {
    if (i >= scrolled) {
      if (i - scrolled < window_rows) rows.push_back(screen.row(static_cast<int>(i - scrolled)));
    } else if (i >= pending_dropped_) {
      rows.push_back(pending_[i - pending_dropped_]);
    } else if (i < above + unfolded) {
      rows.push_back(nullptr);  // not kept: it goes as the terminal shows it
    }
  }
  clear_pending();
  if (unfolded > 0) {
    const std::size_t n = std::min(unfolded, rows.size());
    unfold(std::vector<const Cell*>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n)),
           out);
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // At most the window's rows on the screen at a time.
  const int top = origin_ + first_on_screen();
  const int window = std::min(pending_bottom_ + 1 - first_on_screen(), terminal_rows() - top);
  const int below = on_terminal ? pending_bottom_ : height() - 1;
  if (window > 0) push_rows(rows, below, window, pending_fill_, out);
}

// Pushes `rows` off the block's top, `chunk` at most at a time (the first takes what is
// left over, so that rows the terminal shows already go first, as they are): each is
// written on the block's first rows on the screen, and the block moves down over blank
// rows below it or, at the terminal's bottom, the whole screen scrolls up (which takes
// the screen's top rows into the history). The block's rows below its row `bottom` (the
// status line) are moved back down each time, so that none of them is ever pushed.
void VtRenderer::push_rows(const std::vector<const Cell*>& rows, int bottom, int chunk, Fill fill,
                           std::string& out) {
  const auto total = static_cast<int>(rows.size());
  int n = total % chunk == 0 ? std::min(chunk, total) : total % chunk;
  for (int at = 0; at < total; at += n, n = chunk) {
    const int top = origin_ + first_on_screen();
    for (int j = 0; j < n; ++j) {
      writer_.diff_row(rows[static_cast<std::size_t>(at + j)], top + j, out);
    }
    const int room = terminal_rows() - (origin_ + height());
    const int slide = std::clamp(room, 0, n);
    if (slide > 0) {
      if (!below_clean_) {
        writer_.erase_below(origin_ + height(), out);
        below_clean_ = true;
      }
      origin_ += slide;
    }
    writer_.feed_whole_screen(n - slide, out, fill);
    move_back_down(bottom, n, fill, out);
  }
}

// The block's rows below its row `bottom` went `n` rows up with the rest: blank rows
// inserted above them put them back, cheaper than writing them again. What falls off the
// screen's bottom is blank: the rows that came in.
void VtRenderer::move_back_down(int bottom, int n, Fill fill, std::string& out) {
  const int last = height() - 1;
  if (bottom >= last || n <= 0) return;
  writer_.insert_lines(origin_ + bottom + 1 - n, n, out, fill);
}

// The text now needs more of the rows left out above the block's last: the block's first
// rows on the screen go into the history, brought to `rows` (a null one as the terminal
// shows it), and the block grows upwards by as many.
void VtRenderer::unfold(const std::vector<const Cell*>& rows, std::string& out) {
  const int count = std::min(static_cast<int>(rows.size()), fold_);
  if (count <= 0) return;
  const int top = origin_ + first_on_screen();
  for (int j = 0; j < count; ++j) {
    if (const Cell* row = rows[static_cast<std::size_t>(j)]) writer_.diff_row(row, top + j, out);
  }
  writer_.feed_whole_screen(count, out);
  origin_ -= count;
  fold_ -= count;
  reached_ = height() - 1;
  if (last_kept_) move_back_down(height() - 2, count, Fill{}, out);
  if (fold_ == 0) last_kept_ = true;
}

void VtRenderer::replay(const ScrollOp& op, std::string& out) {
  if (clipped() || op.bottom < op.top || op.count <= 0 || op.bottom > reached_) {
    return;  // the row diff repaints instead
  }
  // Rows left out would make the window's rows discontiguous on the terminal.
  if (fold_ > 0 && op.bottom >= height() - 1) return;
  const int bottom = origin_ + op.bottom;
  const int first = std::max(op.top, -origin_);  // rows above the screen are gone already
  if (bottom > terminal_rows() - 1 || first > op.bottom) return;
  writer_.scroll(origin_ + first, bottom, op.count, op.fill_attr, op.fill_plain, out);
}

// Where the shell is to continue if the program ended now.
void VtRenderer::settle_end(const Screen& screen) {
  int row = height();  // a whole block: below it
  if (!whole_) {
    int last = -1;
    for (int y = std::min(reached_, screen.rows() - 1); y >= 0 && last < 0; --y) {
      if (shows_something(screen.row(y))) last = y;
    }
    if (last < 0) {
      end_ = final_cursor_;  // nothing shows: where the cursor is
      return;
    }
    row = std::max(last + 1, screen.cursor.y + (screen.cursor.x > 0 ? 1 : 0));
  }
  end_ = Point{0, std::clamp(origin_ + row, 0, terminal_rows())};
}

std::string VtRenderer::restore_sequence() const {
  return writer_.restore_sequence(end_);
}

}  // namespace tincta
