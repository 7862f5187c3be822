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
  // Without colour the stream is plain UTF-8 text.
  explicit StreamFormat(bool colour) : colour_(colour) {}

  // Appends the characters written in `attr`. Until the program first writes in another
  // attribute than light grey on black it is taken to have set none, and the text goes
  // out in the reader's default colours, like any command's output.
  void append(std::uint8_t attr, std::string_view cp437, std::string& out);
  // Ends the stream: the colours are reset if any were sent.
  void finish(std::string& out);

 private:
  bool colour_;
  bool program_colours_ = false;
  bool sent_colour_ = false;
  std::optional<Pen> pen_ = Pen{};
};

}  // namespace tincta
