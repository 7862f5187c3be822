#include "console/vt/renderer.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"

namespace tincta {
namespace {

// Unchanged cells worth rewriting rather than moving over.
constexpr int kMaxRewriteGap = 3;
// Changed blanks at a row's end worth an erase-to-end-of-line instead of blanks.
constexpr int kMinErasedCells = 4;
// Scrolls worth one CSI n S rather than n line feeds at the region's bottom.
constexpr int kMaxLineFeeds = 4;

constexpr std::string_view kNotice = "The terminal is too small: this screen needs 80x25.";

bool is_blank(std::uint8_t ch) {
  return ch == 0x00 || ch == 0x20 || ch == 0xFF;
}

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

Pen pen_for_cell(const Cell& cell, const std::optional<Pen>& current, bool ice) {
  const Pen want = pen_for(cell.attr, cell.plain, ice);
  return is_blank(cell.ch) ? keep_foreground(want, current) : want;
}

}  // namespace

VtRenderer::VtRenderer(int model_rows, int cols, int rows, ColourDepth depth, bool ice)
    : model_rows_(std::max(model_rows, 1)),
      cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      depth_(depth),
      ice_(ice),
      shadow_(static_cast<std::size_t>(model_rows_) * kScreenCols),
      right_clear_(static_cast<std::size_t>(model_rows_), false),
      right_stale_(static_cast<std::size_t>(model_rows_), false) {}

void VtRenderer::set_cursor(Point p) {
  cx_ = std::clamp(p.x, 0, cols_ - 1);
  cy_ = std::clamp(p.y, 0, rows_ - 1);
  final_cursor_ = Point{cx_, cy_};
}

void VtRenderer::resize(int cols, int rows) {
  cols_ = std::max(cols, 1);
  rows_ = std::max(rows, 1);
  forget();
  clear_pending_ = true;
}

void VtRenderer::forget() {
  std::fill(shadow_.begin(), shadow_.end(), Shown{});
  std::fill(right_clear_.begin(), right_clear_.end(), false);
  std::fill(right_stale_.begin(), right_stale_.end(), false);
  cx_ = cy_ = -1;
  pen_.reset();
  region_.reset();
  modes_set_ = false;
  notice_shown_ = false;
}

int VtRenderer::visible_cols() const {
  return std::min(cols_, kScreenCols);
}

int VtRenderer::visible_rows() const {
  // While clipped the terminal's last row holds the notice.
  return clipped() ? std::min(model_rows_, rows_ - 1) : model_rows_;
}

bool VtRenderer::same_look(const Cell& cell, const Shown& shown) const {
  if (!shown.known) return false;
  const Pen pen = pen_for(cell.attr, cell.plain, ice_);
  // Only the background of a blank shows.
  if (is_blank(cell.ch) && is_blank(shown.ch)) return pen.bg == shown.pen.bg;
  return cell.ch == shown.ch && pen == shown.pen;
}

void VtRenderer::render(Screen& screen, std::string& out) {
  const Screen::Changes changes = screen.take_changes();
  if (!modes_set_) {
    out += "\x1b[?7l";  // no autowrap: the last column can be written without a scroll
    modes_set_ = true;
  }
  if (clear_pending_) {
    clear_screen(out);
  } else {
    for (const ScrollOp& op : changes.scrolls) replay(op, out);
  }
  const int rows = std::min(visible_rows(), screen.rows());
  for (int y = 0; y < rows; ++y) diff_row(screen.row(y), y, out);
  if (clipped() && !notice_shown_) draw_notice(out);

  const int last_row = clipped() ? std::max(visible_rows() - 1, 0) : rows_ - 1;
  const int x = std::clamp(screen.cursor.x, 0, visible_cols() - 1);
  const int y = std::clamp(screen.cursor.y, 0, last_row);
  move_to(x, y, out);
  final_cursor_ = Point{x, y};
}

void VtRenderer::clear_screen(std::string& out) {
  set_pen(Pen{}, out);
  out += "\x1b[r\x1b[2J";  // the region reset homes the cursor
  region_ = std::pair{0, rows_ - 1};
  cx_ = cy_ = 0;
  std::fill(shadow_.begin(), shadow_.end(), Shown{' ', Pen{}, true});
  std::fill(right_clear_.begin(), right_clear_.end(), true);
  std::fill(right_stale_.begin(), right_stale_.end(), false);
  clear_pending_ = false;
  notice_shown_ = false;
}

void VtRenderer::replay(const ScrollOp& op, std::string& out) {
  const int top = op.top;
  const int bottom = op.bottom;
  const int count = op.count;
  if (clipped() || top < 0 || bottom >= rows_ || bottom >= model_rows_ || bottom < top ||
      count <= 0) {
    return;  // the row diff repaints instead
  }
  const int height = bottom - top + 1;
  if (count >= height) {
    // Every row is new: repainting costs no more than scrolling. What shows right of
    // column 80 stays put, so it no longer belongs to its row unless it is blank.
    for (int y = top; y <= bottom; ++y) {
      right_stale_[static_cast<std::size_t>(y)] = !right_clear_[static_cast<std::size_t>(y)];
    }
    return;
  }
  set_region(top, bottom, out);
  // The terminal fills the rows it brings in with the current background.
  set_pen(keep_foreground(pen_for(op.fill_attr, op.fill_plain, ice_), pen_), out);
  if (count <= kMaxLineFeeds) {
    move_to(cx_ >= 0 ? cx_ : 0, bottom, out);
    out.append(static_cast<std::size_t>(count), '\n');
  } else {
    append_csi(out, count, 'S');
  }
  for (int y = top; y <= bottom - count; ++y) {
    std::copy_n(shadow_row(y + count), kScreenCols, shadow_row(y));
    right_clear_[static_cast<std::size_t>(y)] = right_clear_[static_cast<std::size_t>(y + count)];
    right_stale_[static_cast<std::size_t>(y)] = right_stale_[static_cast<std::size_t>(y + count)];
  }
  for (int y = bottom - count + 1; y <= bottom; ++y) {
    std::fill_n(shadow_row(y), kScreenCols, Shown{' ', *pen_, true});
    right_clear_[static_cast<std::size_t>(y)] = true;
    right_stale_[static_cast<std::size_t>(y)] = false;
  }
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
// changed, or the part right of column 80 on a wide terminal must be cleared.
int VtRenderer::erase_start(int y, const bool* need, BlankTail tail) const {
  const int cols = visible_cols();
  const bool wide = cols_ > kScreenCols;
  const bool stale_right = wide && right_stale_[static_cast<std::size_t>(y)];
  if (tail.from >= cols) return -1;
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
  if (!cells[cols - 1].known || !is_blank(cells[cols - 1].ch)) return tail;
  tail.bg = pen_for(cells[cols - 1].attr, cells[cols - 1].plain, ice_).bg;
  tail.from = cols - 1;
  while (tail.from > 0 && cells[tail.from - 1].known && is_blank(cells[tail.from - 1].ch) &&
         pen_for(cells[tail.from - 1].attr, cells[tail.from - 1].plain, ice_).bg == tail.bg) {
    --tail.from;
  }
  return tail;
}

// True when rewriting the known cells between the cursor and column x of its row costs
// no more bytes than moving over them.
bool VtRenderer::rewrite_pays(const Cell* cells, int x, int y) const {
  if (cy_ != y || cx_ < 0 || cx_ >= x || x - cx_ > kMaxRewriteGap) return false;
  for (int g = cx_; g < x; ++g) {
    if (!cells[g].known) return false;
  }
  std::string rewrite;
  std::optional<Pen> pen = pen_;
  for (int g = cx_; g < x; ++g) {
    const Pen want = pen_for_cell(cells[g], pen, ice_);
    append_sgr(rewrite, pen, want, depth_);
    pen = want;
    rewrite += cp437_glyph_utf8(cells[g].ch);
  }
  return rewrite.size() <= move_bytes(x, y).size();
}

void VtRenderer::diff_row(const Cell* cells, int y, std::string& out) {
  bool need[kScreenCols];
  const int needed = changed_cells(cells, y, need);
  const bool stale_right = cols_ > kScreenCols && right_stale_[static_cast<std::size_t>(y)];
  if (needed == 0 && !stale_right) return;

  const BlankTail tail = blank_tail(cells);
  const int erase_from = erase_start(y, need, tail);
  const int limit = erase_from >= 0 ? erase_from : visible_cols();
  for (int x = 0; x < limit; ++x) {
    if (!need[x]) continue;
    if (rewrite_pays(cells, x, y)) {
      for (int g = cx_; g < x; ++g) write_cell(cells[g], g, y, out);
    }
    move_to(x, y, out);
    write_cell(cells[x], x, y, out);
  }
  if (erase_from >= 0) {
    erase_line(erase_from, y, tail.bg, out);
  } else if (stale_right) {
    const Cell& last = cells[kScreenCols - 1];
    erase_line(kScreenCols, y, last.known ? pen_for(last.attr, last.plain, ice_).bg : Pen::kDefault,
               out);
  }
}

void VtRenderer::write_cell(const Cell& cell, int x, int y, std::string& out) {
  const Pen want = pen_for_cell(cell, pen_, ice_);
  set_pen(want, out);
  out += cp437_glyph_utf8(cell.ch);
  shadow_row(y)[x] = Shown{cell.ch, want, true};
  // With autowrap off the cursor stays in the last column; trust no terminal on that.
  cx_ = x + 1 < cols_ ? x + 1 : -1;
}

void VtRenderer::erase_line(int x, int y, int bg, std::string& out) {
  move_to(x, y, out);
  Pen want = pen_.value_or(Pen{});
  want.bg = bg;
  set_pen(want, out);
  out += "\x1b[K";
  Shown* shown = shadow_row(y);
  for (int i = x; i < visible_cols(); ++i) shown[i] = Shown{' ', want, true};
  right_clear_[static_cast<std::size_t>(y)] = true;
  right_stale_[static_cast<std::size_t>(y)] = false;
}

void VtRenderer::draw_notice(std::string& out) {
  const int y = rows_ - 1;
  move_to(0, y, out);
  set_pen(Pen{}, out);
  const std::string_view text = kNotice.substr(0, static_cast<std::size_t>(cols_));
  out += text;
  if (text.size() < static_cast<std::size_t>(cols_)) out += "\x1b[K";
  const int end = static_cast<int>(text.size());
  cx_ = end < cols_ ? end : -1;
  if (y < model_rows_) std::fill_n(shadow_row(y), kScreenCols, Shown{});
  notice_shown_ = true;
}

void VtRenderer::set_region(int top, int bottom, std::string& out) {
  if (region_ && region_->first == top && region_->second == bottom) return;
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
  if (final_cursor_) {
    out += "\x1b[r";  // homes the cursor: put it back where the program left it
    out += Cup(final_cursor_->x, final_cursor_->y);
  }
  out += "\x1b[?7h\x1b[?25h";
  return out;
}

}  // namespace tincta
