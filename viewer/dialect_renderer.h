// The renderer of another board's codes (--dialect): what shared/dialect_codes.h says a
// code does, done on the console. Colours set the attribute; cursor moves and clears act
// as the ANSI interpreter's do (within the window, clamped, never scrolling); pauses use
// this viewer's pause prompt; value codes show TINCTA.CFG's sample values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "shared/dialect_codes.h"

namespace tincta {

class Console;
struct ViewerState;

// Renders a piece of the file read in state.dialect and returns how much of it was
// rendered: a code cut off by the piece's end is left for the next piece (`last`:
// nothing follows, so an open word code is text). In a dialect read as bytes, a CR
// outside a code ends a line (`line_end` is called; a LF just after it is passed over)
// and a Ctrl-Z outside a code ends the file (state.dialect_run.ended).
std::size_t render_dialect_piece(ViewerState& state, Console& console, std::string_view piece,
                                 bool last, const std::function<void()>& line_end = {});

// The text a value code shows: the sample value, the clock's date or time, or nothing.
std::string dialect_value_text(const ViewerState& state, SampleValue value);

}  // namespace tincta
