#include "console/vt/renderer.h"

#include <algorithm>
#include <string_view>

namespace tincta {
namespace {

// Unchanged cells worth rewriting rather than moving over.
constexpr int kMaxRewriteGap = 3;
// Changed blanks at a row's end worth an erase-to-end-of-line instead of blanks.
constexpr int kMinErasedCells = 4;
// Scrolls worth one CSI n S rather than n line feeds at the region's bottom.
constexpr int kMaxLineFeeds = 4;

constexpr std::string_view kNotice =
    "The terminal is too small: this screen needs at least 80 columns and 23 rows.";

// CSI n <final>, with n left out when it is 1.
void append_csi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) append_decimal(out, n);
  out.push_back(final);
}

std::string Cup(int x, int y) {
  std::string s = "\x1b[";
  if (y > 0 || x > 0) append_decimal(s, y + 1);
  if (x > 0) {
    s.push_back(';');
    append_decimal(s, x + 1);
  }
  s.push_back('H');
  return s;
}

// The pen for a blank: only its background shows, so the foreground and blink already
// set are kept.
Pen keep_foreground(const Pen& want, const std::optional<Pen>& current) {
  if (!current) return want;
  Pen pen = *current;
  pen.bg = want.bg;
  return pen;
}

}  // namespace

VtRenderer::VtRenderer(int cols, int rows, const TerminalCaps& caps, TerminalCharset charset,
                       bool ice)
    : cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      caps_(caps),
      charset_(std::move(charset)),
      depth_(colour_depth_for(caps.colours, caps.bright_by_bold, caps.true_colour)),
      ice_(ice),
      shadow_(static_cast<std::size_t>(kBlockRows) * kScreenCols),
      right_clear_(static_cast<std::size_t>(kBlockRows), false),
      right_stale_(static_cast<std::size_t>(kBlockRows), false),
      origin_(rows_ - 1) {
  forget_terminal();
}

void VtRenderer::set_cursor(Point p) {
  cx_ = std::clamp(p.x, 0, cols_ - 1);
  cy_ = std::clamp(p.y, 0, rows_ - 1);
  origin_ = cy_;
  reached_ = 0;
  final_cursor_ = Point{cx_, cy_};
  end_ = final_cursor_;
}

void VtRenderer::assume_cursor(int row) {
  origin_ = std::clamp(row, 0, rows_ - 1);
  reached_ = 0;
  cx_ = cy_ = -1;
}

void VtRenderer::resize(int cols, int rows, std::optional<Point> cursor) {
  // The terminal moved the block's rows as far as it moved the cursor (a shorter screen
  // pushes rows into the scrollback, a taller one may take them back).
  if (cursor && final_cursor_) origin_ += cursor->y - final_cursor_->y;
  cols_ = std::max(cols, 1);
  rows_ = std::max(rows, 1);
  // Rows below the screen are gone; a whole block is made whole again by line feeds.
  reached_ = std::min(reached_, rows_ - 1 - origin_);
  forget_terminal();
  below_clean_ = false;
  repaint_pending_ = true;
}

void VtRenderer::forget(std::optional<Point> cursor) {
  forget_terminal();
  if (cursor) {
    origin_ = cursor->y + (cursor->x > 0 ? 1 : 0);
    reached_ = -1;
    below_clean_ = false;
  }
}

void VtRenderer::forget_terminal() {
  std::fill(shadow_.begin(), shadow_.end(), Shown{});
  std::fill(right_clear_.begin(), right_clear_.end(), false);
  std::fill(right_stale_.begin(), right_stale_.end(), false);
  cx_ = cy_ = -1;
  pen_.reset();
  // Without csr the region is always the whole screen.
  region_.reset();
  if (!caps_.scroll_region) region_ = std::pair{0, rows_ - 1};
  modes_set_ = false;
  notice_shown_ = false;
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

// Something of the cell shows on the terminal: a glyph, or a coloured background (black
// counts as none, as the shell's own rows look).
bool VtRenderer::shows_something(const Cell& cell) const {
  return cell.known && (!is_blank_glyph(cell.ch) || pen_for(cell.attr, cell.plain, ice_).bg > 0);
}

Pen VtRenderer::pen_of(const Cell& cell) const {
  return shown_pen(pen_for(cell.attr, cell.plain, ice_), depth_);
}

Pen VtRenderer::pen_for_cell(const Cell& cell, const std::optional<Pen>& current) const {
  const Pen want = pen_of(cell);
  return is_blank_glyph(cell.ch) ? keep_foreground(want, current) : want;
}

bool VtRenderer::same_look(const Cell& cell, const Shown& shown) const {
  if (!shown.known) return false;
  const Pen pen = pen_of(cell);
  // Only the background of a blank shows.
  if (is_blank_glyph(cell.ch) && is_blank_glyph(shown.ch)) return pen.bg == shown.pen.bg;
  return cell.ch == shown.ch && pen == shown.pen;
}

void VtRenderer::render(Screen& screen, std::string& out) {
  const Screen::Changes changes = screen.take_changes();
  const Screen& model = screen;
  if (!modes_set_) {
    out += "\x1b[?7l";  // no autowrap: the last column can be written without a scroll
    modes_set_ = true;
  }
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
  // A known region lets the cursor move by line feeds and relative moves.
  if (whole_ && !region_) set_region(0, rows_ - 1, out);
  // A block made whole just now has nothing on the terminal worth moving: the row diff
  // paints it.
  if (was_whole && !repaint) {
    for (const ScrollOp& op : changes.scrolls) replay(op, out);
  }
  const int rows = std::min({reached_ + 1, model.rows(), kBlockRows});
  for (int y = 0; y < rows; ++y) {
    if (visible(y)) diff_row(model.row(y), y, out);
  }
  if (clipped() && !notice_shown_) draw_notice(out);

  const int x = std::clamp(model.cursor.x, 0, visible_cols() - 1);
  const int y = std::clamp(origin_ + model.cursor.y, 0, std::max(last_visible_row(), 0));
  move_to(x, y, out);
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
  for (int y = 0; y < kBlockRows; ++y) {
    const auto to = static_cast<std::size_t>(y);
    if (y + count < kBlockRows) {
      std::copy_n(shadow_row(y + count), kScreenCols, shadow_row(y));
      right_clear_[to] = right_clear_[to + static_cast<std::size_t>(count)];
      right_stale_[to] = right_stale_[to + static_cast<std::size_t>(count)];
    } else {
      std::fill_n(shadow_row(y), kScreenCols, Shown{});
    }
  }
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
      if (visible(y)) diff_row(screen.row(y), y, out);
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
      move_to(0, origin_ + first_new, out);
      set_erase_pen(out);
      out += "\x1b[J";
      below_clean_ = true;
    }
    if (below_clean_) {
      set_blank_rows(first_new, last_on_screen, Pen{});
    } else {
      for (int y = first_new; y <= last_on_screen; ++y) {
        std::fill_n(shadow_row(y), kScreenCols, Shown{});
        right_clear_[static_cast<std::size_t>(y)] = false;
      }
    }
  }
  const int feeds = last_row - std::max(bottom - origin_, reached_);
  if (feeds > 0) {
    set_region(0, bottom, out);
    set_erase_pen(out);
    move_to(cx_ >= 0 ? cx_ : 0, bottom, out);
    out.append(static_cast<std::size_t>(feeds), '\n');
    origin_ -= feeds;
    set_blank_rows(last_row - feeds + 1, last_row, Pen{});
    below_clean_ = true;  // nothing is below the block
  }
  reached_ = last_row;
  forget_rows_above_screen();
}

void VtRenderer::set_blank_rows(int from, int to, const Pen& pen) {
  for (int y = std::max(from, 0); y <= std::min(to, kBlockRows - 1); ++y) {
    std::fill_n(shadow_row(y), kScreenCols, Shown{' ', pen, true});
    right_clear_[static_cast<std::size_t>(y)] = true;
    right_stale_[static_cast<std::size_t>(y)] = false;
  }
}

void VtRenderer::forget_rows_above_screen() {
  for (int y = 0; y < kBlockRows && origin_ + y < 0; ++y) {
    std::fill_n(shadow_row(y), kScreenCols, Shown{});
  }
}

// After a resize: the block's rows on the screen and everything below them are erased,
// for the row diff to paint again.
void VtRenderer::erase_block(std::string& out) {
  if (reached_ < 0) return;
  const int top = std::max(origin_, 0);
  if (top > rows_ - 1) return;
  move_to(0, top, out);
  set_erase_pen(out);
  out += "\x1b[J";
  set_blank_rows(0, reached_, Pen{});
  forget_rows_above_screen();
  below_clean_ = true;
}

void VtRenderer::replay(const ScrollOp& op, std::string& out) {
  if (clipped() || op.bottom < op.top || op.count <= 0 || op.bottom > reached_) {
    return;  // the row diff repaints instead
  }
  const int bottom = origin_ + op.bottom;
  const int first = std::max(op.top, -origin_);  // rows above the screen are gone already
  if (bottom > rows_ - 1 || first > op.bottom) return;
  const int top = origin_ + first;
  const int count = op.count;
  const int height = op.bottom - first + 1;
  if (count >= height) {
    // Every row is new: repainting costs no more than scrolling. What shows right of
    // column 80 stays put, so it no longer belongs to its row unless it is blank.
    for (int y = first; y <= op.bottom; ++y) {
      right_stale_[static_cast<std::size_t>(y)] = !right_clear_[static_cast<std::size_t>(y)];
    }
    return;
  }
  if (!caps_.scroll_region && (top != 0 || bottom != rows_ - 1)) return;
  set_region(top, bottom, out);
  // The terminal fills the rows it brings in with the current background where it has
  // bce; elsewhere with the default one, or the current one: the default is made current.
  Pen fill = keep_foreground(shown_pen(pen_for(op.fill_attr, op.fill_plain, ice_), depth_), pen_);
  if (!caps_.bce) fill.bg = Pen::kDefault;
  set_pen(fill, out);
  if (count <= kMaxLineFeeds || !caps_.scroll_up_n) {
    move_to(cx_ >= 0 ? cx_ : 0, bottom, out);
    out.append(static_cast<std::size_t>(count), '\n');
  } else {
    append_csi(out, count, 'S');
  }
  for (int y = first; y <= op.bottom - count; ++y) {
    std::copy_n(shadow_row(y + count), kScreenCols, shadow_row(y));
    right_clear_[static_cast<std::size_t>(y)] = right_clear_[static_cast<std::size_t>(y + count)];
    right_stale_[static_cast<std::size_t>(y)] = right_stale_[static_cast<std::size_t>(y + count)];
  }
  set_blank_rows(op.bottom - count + 1, op.bottom, fill);
}

// Where the shell is to continue if the program ended now.
void VtRenderer::settle_end(const Screen& screen) {
  int row = kBlockRows;  // a whole block: below it
  if (!whole_) {
    int last = -1;
    for (int y = std::min(reached_, screen.rows() - 1); y >= 0 && last < 0; --y) {
      const Cell* cells = screen.row(y);
      if (std::any_of(cells, cells + kScreenCols,
                      [this](const Cell& c) { return shows_something(c); }))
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

// Which cells of row y differ from what the terminal shows; how many do.
int VtRenderer::changed_cells(const Cell* cells, int y, bool* need) {
  const Shown* shown = shadow_row(y);
  int needed = 0;
  for (int x = 0; x < visible_cols(); ++x) {
    need[x] = cells[x].known && !same_look(cells[x], shown[x]);
    needed += need[x] ? 1 : 0;
  }
  return needed;
}

// Where an erase to the end of the row takes over from writing cells, or -1: the row
// ends in known blanks of one background (`tail` is the first of them) of which enough
// changed, or the part right of column 80 on a wide terminal must be cleared. Without
// bce only blanks of the default background are erased.
int VtRenderer::erase_start(int y, const bool* need, BlankTail tail) const {
  const int cols = visible_cols();
  const bool wide = cols_ > kScreenCols;
  const bool stale_right = wide && right_stale_[static_cast<std::size_t>(y)];
  if (tail.from >= cols || (!caps_.bce && tail.bg != Pen::kDefault)) return -1;
  int first = -1;
  int count = 0;
  for (int x = tail.from; x < cols; ++x) {
    if (!need[x]) continue;
    if (first < 0) first = x;
    ++count;
  }
  // On a wide terminal a cleared row is erased to the edge, so that nothing stale shows
  // right of column 80.
  const bool right_unclear = wide && !right_clear_[static_cast<std::size_t>(y)];
  if (count >= kMinErasedCells || (count > 0 && right_unclear)) return first;
  if (count == 0 && stale_right) return cols;
  return -1;
}

VtRenderer::BlankTail VtRenderer::blank_tail(const Cell* cells) const {
  const int cols = visible_cols();
  BlankTail tail{cols, Pen::kDefault};
  if (!cells[cols - 1].known || !is_blank_glyph(cells[cols - 1].ch)) return tail;
  tail.bg = pen_of(cells[cols - 1]).bg;
  tail.from = cols - 1;
  while (tail.from > 0 && cells[tail.from - 1].known && is_blank_glyph(cells[tail.from - 1].ch) &&
         pen_of(cells[tail.from - 1]).bg == tail.bg) {
    --tail.from;
  }
  return tail;
}

// True when rewriting the known cells between the cursor and column x of terminal row
// ty costs no more bytes than moving over them.
bool VtRenderer::rewrite_pays(const Cell* cells, int x, int ty) const {
  if (cy_ != ty || cx_ < 0 || cx_ >= x || x - cx_ > kMaxRewriteGap) return false;
  for (int g = cx_; g < x; ++g) {
    if (!cells[g].known) return false;
  }
  std::string rewrite;
  std::optional<Pen> pen = pen_;
  for (int g = cx_; g < x; ++g) {
    const Pen want = pen_for_cell(cells[g], pen);
    append_sgr(rewrite, pen, want, depth_);
    pen = want;
    rewrite += charset_.glyph(cells[g].ch);
  }
  return rewrite.size() <= move_bytes(x, ty).size();
}

void VtRenderer::diff_row(const Cell* cells, int y, std::string& out) {
  bool need[kScreenCols];
  const int needed = changed_cells(cells, y, need);
  const bool stale_right = cols_ > kScreenCols && right_stale_[static_cast<std::size_t>(y)];
  if (needed == 0 && !stale_right) return;

  const int ty = origin_ + y;
  const BlankTail tail = blank_tail(cells);
  const int erase_from = erase_start(y, need, tail);
  const int limit = erase_from >= 0 ? erase_from : visible_cols();
  for (int x = 0; x < limit; ++x) {
    if (!need[x]) continue;
    if (rewrite_pays(cells, x, ty)) {
      for (int g = cx_; g < x; ++g) write_cell(cells[g], g, y, out);
    }
    move_to(x, ty, out);
    write_cell(cells[x], x, y, out);
  }
  if (erase_from >= 0) {
    erase_line(erase_from, y, tail.bg, out);
  } else if (stale_right) {
    const Cell& last = cells[kScreenCols - 1];
    erase_line(kScreenCols, y, last.known ? pen_of(last).bg : Pen::kDefault, out);
  }
}

void VtRenderer::write_cell(const Cell& cell, int x, int y, std::string& out) {
  const Pen want = pen_for_cell(cell, pen_);
  set_pen(want, out);
  out += charset_.glyph(cell.ch);
  shadow_row(y)[x] = Shown{cell.ch, want, true};
  // With autowrap off the cursor stays in the last column; trust no terminal on that.
  cx_ = x + 1 < cols_ ? x + 1 : -1;
}

void VtRenderer::erase_line(int x, int y, int bg, std::string& out) {
  move_to(x, origin_ + y, out);
  Pen want = pen_.value_or(Pen{});
  want.bg = caps_.bce ? bg : Pen::kDefault;
  set_pen(want, out);
  out += "\x1b[K";
  Shown* shown = shadow_row(y);
  for (int i = x; i < visible_cols(); ++i) shown[i] = Shown{' ', want, true};
  right_clear_[static_cast<std::size_t>(y)] = true;
  right_stale_[static_cast<std::size_t>(y)] = false;
}

void VtRenderer::draw_notice(std::string& out) {
  const int t = rows_ - 1;
  move_to(0, t, out);
  set_pen(Pen{}, out);
  const std::string_view text = kNotice.substr(0, static_cast<std::size_t>(cols_));
  out += text;
  if (text.size() < static_cast<std::size_t>(cols_)) out += "\x1b[K";
  const int end = static_cast<int>(text.size());
  cx_ = end < cols_ ? end : -1;
  const int y = t - origin_;
  if (y >= 0 && y < kBlockRows) std::fill_n(shadow_row(y), kScreenCols, Shown{});
  notice_shown_ = true;
}

void VtRenderer::set_region(int top, int bottom, std::string& out) {
  if (region_ && region_->first == top && region_->second == bottom) return;
  if (!caps_.scroll_region) return;  // only the whole screen is ever asked for
  if (top == 0 && bottom == rows_ - 1) {
    out += "\x1b[r";
  } else {
    out += "\x1b[";
    append_decimal(out, top + 1);
    out.push_back(';');
    append_decimal(out, bottom + 1);
    out.push_back('r');
  }
  region_ = std::pair{top, bottom};
  cx_ = cy_ = 0;  // setting the region homes the cursor
}

void VtRenderer::set_pen(const Pen& pen, std::string& out) {
  append_sgr(out, pen_, pen, depth_);
  pen_ = pen;
}

// Erased and scrolled-in cells take the default background: made current, so that a
// terminal with bce uses it, and one without shows the same whichever it uses.
void VtRenderer::set_erase_pen(std::string& out) {
  set_pen(keep_foreground(Pen{}, pen_), out);
}

std::string VtRenderer::move_bytes(int x, int y) const {
  if (cx_ == x && cy_ == y) return {};
  std::string best = Cup(x, y);
  if (cy_ < 0) return best;

  // Vertical part; line feeds and CUD/CUU stop or scroll at the region's margins.
  std::string vertical;
  const int dy = y - cy_;
  if (dy != 0) {
    if (!region_) return best;
    const auto [top, bottom] = *region_;
    if (dy > 0) {
      const bool crosses_bottom = cy_ <= bottom && y > bottom;
      if (crosses_bottom) return best;
      std::string down;
      append_csi(down, dy, 'B');
      vertical = dy <= static_cast<int>(down.size())
                     ? std::string(static_cast<std::size_t>(dy), '\n')
                     : down;
    } else {
      if (cy_ >= top && y < top) return best;
      append_csi(vertical, -dy, 'A');
    }
  }

  // Horizontal part; the column is not changed by the vertical one.
  std::string horizontal;
  if (cx_ != x || cx_ < 0) {
    if (x == 0) {
      horizontal = "\r";
    } else {
      horizontal = "\r";
      append_csi(horizontal, x, 'C');
      if (cx_ >= 0) {
        std::string relative;
        if (x > cx_) {
          append_csi(relative, x - cx_, 'C');
        } else if (cx_ - x <= 3) {
          relative.assign(static_cast<std::size_t>(cx_ - x), '\b');
        } else {
          append_csi(relative, cx_ - x, 'D');
        }
        if (relative.size() < horizontal.size()) horizontal = std::move(relative);
      }
    }
  }
  if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
  return best;
}

void VtRenderer::move_to(int x, int y, std::string& out) {
  out += move_bytes(x, y);
  cx_ = x;
  cy_ = y;
}

std::string VtRenderer::restore_sequence() const {
  std::string out = "\x1b[0m";
  if (end_) {
    if (caps_.scroll_region) out += "\x1b[r";  // homes the cursor
    if (end_->y < rows_) {
      out += Cup(end_->x, end_->y);
    } else {
      out += Cup(0, rows_ - 1);  // the block ends on the last row: one more line
      out += '\n';
    }
  }
  out += "\x1b[?7h\x1b[?25h";
  return out;
}

}  // namespace tincta
