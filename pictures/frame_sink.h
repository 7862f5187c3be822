// Where the frames of a picture in time go (an animation): the screen as it stands at a
// moment of the display, and where its top row lies in the picture the rows that left
// the screen make (see recorder.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/screen.h"

namespace tincta {

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // The screen `ms` milliseconds into the display (never less than the time of the frame
  // before); its row 0 is row `top` of the picture.
  virtual void frame(const Screen& screen, std::size_t top, std::int64_t ms) = 0;
};

}  // namespace tincta
