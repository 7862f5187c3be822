// The run-time error report: an I/O or run-time error that no caller checks names its
// number and reason on the console and ends the program with that number.
#pragma once

#include "console/console.h"

namespace tincta {

[[noreturn]] void run_error(Console& console, int code);
// run_error unless code is 0.
void check_io(Console& console, int code);

}  // namespace tincta
