// Presents the screen model on a VT terminal, as bytes. It keeps a shadow of what the
// terminal shows (cells, the cursor, the pen, the scroll region) and sends only the
// difference: the model's window scrolls are replayed with a scroll region, changed rows
// are rewritten with cheap cursor moves and erase-to-end-of-line, and colours change by
// SGR deltas. A cell the program never wrote is never painted: the terminal's earlier
// content stays. Pure: no system calls, so every byte is testable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "console/vt/sgr.h"

namespace tincta {

class VtRenderer {
 public:
  // A model of `model_rows` rows shown on a terminal of cols x rows, cells unknown. With
  // `ice` (ice colours) the blink bit gives a bright background instead of blinking.
  VtRenderer(int model_rows, int cols, int rows, ColourDepth depth, bool ice = false);

  // The terminal's cursor stands at p (as it reported at start-up).
  void set_cursor(Point p);
  // The terminal now has this size: the next render clears it and paints every known
  // cell, clipped (with a notice on the last row) when the model no longer fits.
  void resize(int cols, int rows);
  // Something else may have drawn on the terminal (the program was stopped and went on):
  // the next render sets the modes again and repaints every known cell.
  void forget();

  // Appends the bytes that bring the terminal up to date with the screen, whose changes
  // it takes; the terminal's cursor ends at the model's.
  void render(Screen& screen, std::string& out);

  // What gives the terminal its modes back at the end (colours, whole-screen scroll
  // region, autowrap, visible cursor) with the content and the cursor left as they are.
  std::string restore_sequence() const;

  // True while the terminal is too small to show the whole model.
  bool clipped() const { return cols_ < kScreenCols || rows_ < model_rows_; }

 private:
  struct Shown {
    std::uint8_t ch = ' ';
    Pen pen;
    bool known = false;
  };

  int visible_cols() const;
  int visible_rows() const;
  Shown* shadow_row(int y) { return &shadow_[static_cast<std::size_t>(y) * kScreenCols]; }
  bool same_look(const Cell& cell, const Shown& shown) const;

  void clear_screen(std::string& out);
  void replay(const ScrollOp& op, std::string& out);
  // A row's tail of known blanks of one background, from column `from`.
  struct BlankTail {
    int from;
    int bg;
  };
  void diff_row(const Cell* cells, int y, std::string& out);
  int changed_cells(const Cell* cells, int y, bool* need);
  BlankTail blank_tail(const Cell* cells) const;
  int erase_start(int y, const bool* need, BlankTail tail) const;
  bool rewrite_pays(const Cell* cells, int x, int y) const;
  void draw_notice(std::string& out);
  void erase_line(int x, int y, int bg, std::string& out);
  void write_cell(const Cell& cell, int x, int y, std::string& out);
  void set_region(int top, int bottom, std::string& out);
  void set_pen(const Pen& pen, std::string& out);
  void move_to(int x, int y, std::string& out);
  std::string move_bytes(int x, int y) const;

  int model_rows_;
  int cols_;
  int rows_;
  ColourDepth depth_;
  bool ice_;

  std::vector<Shown> shadow_;      // model_rows_ x 80
  std::vector<bool> right_clear_;  // per row: nothing shows right of column 80
  std::vector<bool> right_stale_;  // per row: what shows right of column 80 no longer belongs
  int cx_ = -1;                    // the terminal's cursor; -1 when not known
  int cy_ = -1;
  std::optional<Pen> pen_;
  std::optional<std::pair<int, int>> region_;  // top and bottom row, when known
  bool modes_set_ = false;
  bool clear_pending_ = false;
  bool notice_shown_ = false;
  std::optional<Point> final_cursor_;  // where the last render left the cursor
};

}  // namespace tincta
