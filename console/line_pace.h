// Output paced as a serial line delivers it, for a program that shows a file as a caller
// saw it arrive. The program implements the pace; the console asks it before it passes
// on each run of bytes written, and tells it when the file's own escape sequence sets the
// line's speed (see console/ansi.h).
#pragma once

#include <cstddef>

namespace tincta {

class LinePace {
 public:
  virtual ~LinePace() = default;
  // `n` (at least 1) bytes are waiting to go out: returns once the first of them may,
  // with how many may go now (1 to n).
  virtual std::size_t take(std::size_t n) = 0;
  // The line's speed for what follows, in bits a second; 0: as fast as can be.
  virtual void set_speed(long bits_per_second) = 0;
  // False while the line goes as fast as can be: every take() gives all it is asked.
  virtual bool limited() const { return true; }
  // The program is about to wait for a key: the display is brought up to the time of the
  // bytes taken so far first.
  virtual void catch_up() {}
};

}  // namespace tincta
