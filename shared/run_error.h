// The run-time error report: an I/O or run-time error that no caller checks names its
// number and reason on the console and ends the program with that number.
#pragma once

#include "console/console.h"

namespace tincta {

[[noreturn]] void RunError(Console& console, int code);
// RunError unless code is 0.
void CheckIo(Console& console, int code);

}  // namespace tincta
