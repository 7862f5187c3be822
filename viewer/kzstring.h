// KZSTRING: one line of a viewed file, or the Continue prompt, written in colour with
// its pipe, caret and MCI codes expanded.
#pragma once

#include <cstddef>
#include <string_view>

namespace tincta {

class Console;
struct ViewerState;

void KZSTRING(ViewerState& state, Console& console, std::string_view O);

// One piece of a line that is rendered piece by piece: as KZSTRING, but a code cut off by
// the piece's end is left for the next piece; returns how much of `piece` was rendered.
std::size_t render_line_piece(ViewerState& state, Console& console, std::string_view piece);

}  // namespace tincta
