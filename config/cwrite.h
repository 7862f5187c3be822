// CWRITE, the caret-code writer of the configuration program's screens: caret (^0-^9)
// and pipe (|00-|22) colour codes change the colour and show nothing, every other byte
// goes to the console as it stands (line feed and carriage return act).
#pragma once

#include <string_view>

namespace tincta {

class Console;

void CWRITE(Console& console, std::string_view S);

}  // namespace tincta
