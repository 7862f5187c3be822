// The viewer's status line on the screen's bottom row: yellow on red, the program's
// name and version, and the multitasker it runs under ("Tincta V1.0  Mul-Tsk : None").
#pragma once

namespace tincta {

class Console;
struct Multitasker;

// Written while the window is the whole screen; leaves the cursor on the bottom row.
void write_status_line(Console& console, Multitasker& multitasker);

}  // namespace tincta
