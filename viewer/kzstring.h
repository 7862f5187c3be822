// KZSTRING: one line of a viewed file, or the Continue prompt, written in colour with
// its pipe, caret and MCI codes expanded.
#pragma once

#include <string_view>

namespace tincta {

class Console;
struct ViewerState;

void KZSTRING(ViewerState& state, Console& console, std::string_view O);

}  // namespace tincta
