// The run-time error report: an I/O or run-time error that no caller checks names its
// number and reason on the console and ends the program with that number. The report
// stands on a row of its own: a line end comes first unless the console is at the start
// of a row. Where the error concerns a file or directory, the path follows the reason.
#pragma once

#include <string_view>

#include "console/console.h"

namespace tincta {

[[noreturn]] void run_error(Console& console, int code);
[[noreturn]] void run_error(Console& console, int code, std::string_view path);
// run_error unless code is 0.
void check_io(Console& console, int code);
void check_io(Console& console, int code, std::string_view path);

}  // namespace tincta
