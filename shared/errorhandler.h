// The one error reporter of both programs: a fixed message for a missing file, path or
// argument, then (if asked) the end of the program with the caller's exit code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tincta {

class Console;

// The reporter's own code beside the DOS error numbers: the program's argument is missing.
inline constexpr std::uint8_t kMissingArgument = 220;

// Writes the message of code E (2, 3, 4, 5, 6, 15, 50, 152, 220) at the cursor; an
// unknown E writes nothing and returns. With DOQUIT set the program then ends with
// exit code QUIT (throws ProgramExit).
void ERRORHANDLER(Console& console, std::uint8_t E, std::string PROBLEM, bool DOQUIT,
                  std::uint8_t QUIT);

// Why the file `name` that the reporter calls not found could not be used, "NAME: WHY"
// (NAME as messages show names, console/shown_name.h)
// (`open_error`: how its opening went), said once the console is given back; empty for a
// file that is simply missing: "Not Found" is the whole truth only of that.
std::string not_found_reason(std::string_view name, int open_error, std::string_view why);

}  // namespace tincta
