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

#include <cstdint>
#include <string>
#include <string_view>

#include "console/vt/sgr.h"

namespace tincta {

class StreamFormat {
 public:
  // Without colour the stream is plain UTF-8 text. With `ice` (ice colours) the blink
  // bit gives a bright background instead of blinking.
  explicit StreamFormat(bool colour, bool ice = false) : colour_(colour), ice_(ice) {}
  // Ice colours from now on.
  void set_ice(bool ice) { ice_ = ice; }

  // Appends the characters written in `attr`. Plain text (written before the program set
  // a colour of its own, see Cell::plain) and text in the default pair, light grey on
  // black, go out in the reader's own colours, like any command's output, so that a file
  // in the default colours reads as plain text.
  void append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out);
  // Ends the stream: the colours are reset if any are in force.
  void finish(std::string& out);

 private:
  void reset(std::string& out);

  bool colour_;
  bool ice_;
  Pen sent_;  // the pen the stream's SGR has set; at first the reader's own
};

}  // namespace tincta
