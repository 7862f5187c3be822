// The viewer's main program: banner, argument, TINCTA.CFG, the file to show, the
// status line, the 24-row window and the display loop with its Continue prompt.
#pragma once

namespace tincta {

class Console;
struct ViewerState;

// The exit code when the file to show cannot be opened (whatever the reason: the error
// reporter calls it not found).
inline constexpr int kFileMissingExit = 2;

// Runs the viewer on `console` (its messages and run-time error reports go to
// `messages`, which is the same console unless output is a plain stream) and returns
// the exit code, however the program ended. The multitasker detection has run.
int run_viewer(ViewerState& state, Console& console, Console& messages);

}  // namespace tincta
