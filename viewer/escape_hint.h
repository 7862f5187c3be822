// The word the viewer says on standard error after it showed, on a terminal and without
// --ansi, a file that holds ANSI escape sequences:
//   MENU.ANS holds ANSI escape sequences; Tincta --ansi MENU.ANS shows them as a caller
//   would see them.
// The name is written as a shell word that can be copied as it stands (quoted where it
// needs quoting, after "--" where it starts with a dash), and never with a control
// character in it, which the terminal would take as a command.
#pragma once

#include <string>
#include <string_view>

namespace tincta {

// The word, in lines of at most 80 columns, with its line end ("-": standard input).
std::string escape_hint(std::string_view file_name);

}  // namespace tincta
