// Presents the screen model on a VT terminal, as bytes.
//
// The model's 25 rows are an inline block of terminal rows. The block starts on the row
// where the terminal's cursor stood at start-up and grows downwards as the program's
// line-by-line output reaches new rows: rows already on the screen below it are erased
// once, and line feeds at the terminal's bottom bring in the rest, pushing what is above
// into the scrollback as any command's output does. The first time the program draws
// below the row its output has reached (a clear, a window, a cursor move, a status line,
// a screen paint), the block is made whole at once. On a terminal of fewer than 25 rows
// its top rows lie above the screen. When the program ends, the shell continues at column
// 1 of the row below the block; below the last row of output while the block was never
// made whole, so that a usage message reads like any command's output.
//
// Which bytes bring the terminal's rows to the model's is the row writer's
// (row_writer.h); this class says where the block's rows stand on the terminal and
// replays the model's window scrolls there. Pure: no system calls, so every byte is
// testable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "console/vt/charset.h"
#include "console/vt/row_writer.h"
#include "console/vt/terminal_caps.h"

namespace tincta {

// The rows of the model, and so of the block on the terminal.
inline constexpr int kBlockRows = 25;
// A terminal of fewer rows is refused; with fewer columns than 80 or fewer rows than this
// after a resize the screen is clipped. 23: a 24-row terminal under a one-row status bar
// (tmux) still shows the rows that matter most, the bottom ones.
inline constexpr int kMinTerminalRows = 23;

class VtRenderer {
 public:
  // A terminal of cols x rows with these capabilities and character set; nothing of the
  // model shown yet. Until set_cursor() or assume_cursor() the block starts on the last row.
  // With `ice` (ice colours) the blink bit gives a bright background instead of blinking.
  VtRenderer(int cols, int rows, const TerminalCaps& caps, TerminalCharset charset,
             bool ice = false);
  // Ice colours from now on: cells drawn later take them.
  void set_ice(bool ice) { writer_.set_ice(ice); }

  // The terminal's cursor stands at p (as it reported at start-up): the block starts on
  // its row.
  void set_cursor(Point p);
  // The terminal did not say where its cursor is: the block starts on row `row`, and the
  // first move is absolute.
  void assume_cursor(int row);

  // The terminal now has this size, and reports its cursor at `cursor` (nullopt: it did
  // not say), which tells how far it moved the block's rows. The next render erases the
  // block and paints every known cell, clipped (with a notice on the last row) while the
  // terminal is too small.
  void resize(int cols, int rows, std::optional<Point> cursor);
  // Something else drew on the terminal (the program was stopped and went on): the next
  // render sets the modes again and paints every known cell, in a block that starts
  // again on the cursor's row (the next row when the cursor is not in column 1); with
  // `cursor` nullopt the block stays where it was.
  void forget(std::optional<Point> cursor);

  // Appends the bytes that bring the terminal up to date with the screen, whose changes
  // it takes; the terminal's cursor ends at the model's.
  void render(Screen& screen, std::string& out);

  // What gives the terminal its modes back at the end (colours, whole-screen scroll
  // region, autowrap, visible cursor), with the content left as it is and the cursor at
  // column 1 of the row below the block.
  std::string restore_sequence() const;

  // True while the terminal is too small to show the model as it should be.
  bool clipped() const { return cols_ < kScreenCols || rows_ < kMinTerminalRows; }
  // The terminal row of the block's first row (negative: above the screen).
  int block_top() const { return origin_; }

 private:
  int visible_cols() const;
  int last_visible_row() const;  // the terminal's last row that shows the block
  bool visible(int y) const;     // the block's row y is on the screen

  int rows_needed(const Screen& screen, const std::vector<ScrollOp>& scrolls);
  void follow_output(int count);
  void make_room(const Screen& screen, int need, std::string& out);
  void grow(int last_row, std::string& out);
  void erase_block(std::string& out);
  void replay(const ScrollOp& op, std::string& out);
  void settle_end(const Screen& screen);

  int cols_;
  int rows_;
  RowWriter writer_;
  int origin_;  // the terminal row of the block's first row
  // The block's rows 0..reached_ are on the terminal; origin_ + reached_ is always the
  // terminal row that output last reached (reached_ < 0: above the block's first row).
  int reached_ = 0;
  bool whole_ = false;        // made whole: all 25 rows are the program's
  bool below_clean_ = false;  // the terminal's rows below the block's last are blank
  bool repaint_pending_ = false;
  std::optional<Point> final_cursor_;  // where the last render left the cursor
  // Where the shell continues (terminal coordinates; row rows_ is one line feed below the
  // last row); nullopt while nothing was drawn.
  std::optional<Point> end_;
};

}  // namespace tincta
