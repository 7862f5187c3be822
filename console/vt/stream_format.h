// Console output as a plain stream, for output that is not a terminal (a file, a pipe
// into a pager): SGR colours (sixteen, as on the screen) and UTF-8 glyphs, line feeds as
// line ends, no cursor addressing. Carriage returns, bells and backspaces have nothing to
// act on in a stream and are left out.
//
// Every line stands on its own, so that `cat` and `less -R` show it right whatever came
// before and on light and dark themes alike: a line's first coloured glyph is preceded
// by the whole pen (a colour always with its background), and a line that set colours
// ends with a reset before its line feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/vt/sgr.h"

namespace tincta {

class StreamFormat {
 public:
  // Without colour the stream is plain UTF-8 text. With `ice` (ice colours) the blink
  // bit gives a bright background instead of blinking.
  explicit StreamFormat(bool colour, bool ice = false) : colour_(colour) { set_ice(ice); }
  // Ice colours from now on.
  void set_ice(bool ice);

  // Puts the characters written in `attr` at `out`, which has room_for() them, and
  // returns the end of what it put. Plain text (written before the program set a colour
  // of its own, see Cell::plain) and text in the default pair, light grey on black, go
  // out in the reader's own colours, like any command's output, so that a file in the
  // default colours reads as plain text.
  char* put(std::uint8_t attr, bool plain, std::string_view cp437, char* out);
  // The room put() needs for `n` characters: a glyph is at most three bytes (copied as
  // four), a line feed ends in a reset and the pen is stated again after each.
  static constexpr std::size_t room_for(std::size_t n) { return kLongestSgr + 16 * n; }
  // Ends the stream at `out` (room for kLongestSgr bytes): the colours are reset if any
  // are in force.
  char* put_reset(char* out);

  // Puts cells as they stand, each in its own attribute, every byte a glyph, at `out`,
  // which has cells_room_for() them; returns the end of what it put.
  char* put_cells(std::span<const Cell> cells, char* out);
  static constexpr std::size_t cells_room_for(std::size_t n) { return (kLongestSgr + 4) * n; }

  // The same, appended.
  void append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out);
  void finish(std::string& out);

 private:
  bool colour_;
  std::array<Pen, 256> pens_;  // the pen of each attribute, the reader's own where plain
  Pen sent_;                   // the pen the stream's SGR has set; at first the reader's own
};

}  // namespace tincta
