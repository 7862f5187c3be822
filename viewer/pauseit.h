// PAUSEIT: the pause prompt that @9 calls up inside a line. Shows MPAUSE, waits for a
// key (Ctrl-C ends the program with exit code 0), then erases the prompt by its stored
// length.
#pragma once

namespace tincta {

class Console;
struct ViewerState;

void PAUSEIT(ViewerState& state, Console& console);

}  // namespace tincta
