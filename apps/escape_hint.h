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

// `text` broken at blanks into lines of at most `columns` characters (a word longer than
// that stands alone; a blank in single quotes is no break), each with its line end.
std::string wrap_words(std::string_view text, std::size_t columns = 80);

// `word` for a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes, else (when it holds control characters or bytes that
// are no UTF-8) in $'...' with those bytes as \xHH.
std::string shell_word(std::string_view word);

}  // namespace tincta
