// TNCPAUSE: MCI, the renderer of the pause prompt's text. It differs from KZSTRING in
// its background codes (|16 is blue) and in lacking @9, @o and @p to @z, so a pause
// prompt cannot call itself up again.
#pragma once

#include <string_view>

namespace tincta {

class Console;
struct ViewerState;

void MCI(ViewerState& state, Console& console, std::string_view O);

}  // namespace tincta
