// Console output as a plain stream, for output that is not a terminal (a file, a pipe
// into a pager): SGR colours (sixteen, as on the screen) and UTF-8 glyphs, line feeds as
// line ends, no cursor addressing. Carriage returns, bells and backspaces have nothing to
// act on in a stream and are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/vt/sgr.h"

namespace tincta {

class StreamFormat {
 public:
  // Without colour the stream is plain UTF-8 text. With `ice` (ice colours) the blink bit
  // gives a bright background instead of blinking.
  explicit StreamFormat(bool colour, bool ice = false) : colour_(colour), ice_(ice) {}

  // Appends the characters written in `attr`. Plain text (written before the program set
  // a colour of its own, see Cell::plain) and text in the default pair, light grey on
  // black, go out in the reader's own colours, like any command's output, so that a file
  // in the default colours reads as plain text on light and dark themes alike.
  void append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out);
  // Ends the stream: the colours are reset if any were sent.
  void finish(std::string& out);

 private:
  bool colour_;
  bool ice_;
  bool sent_colour_ = false;
  std::optional<Pen> pen_ = Pen{};
};

}  // namespace tincta
