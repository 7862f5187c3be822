// Text that the programs say on standard error about files: a name written as a word a
// POSIX shell reads back as it stands, and words broken into lines that fit a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tincta {

// `text` broken at blanks into lines of at most `columns` characters (a word longer than
// that stands alone; a blank in single quotes is no break), each with its line end.
std::string wrap_words(std::string_view text, std::size_t columns = 80);

// `word` for a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes, else (when it holds control characters or bytes that
// are no UTF-8) in $'...' with those bytes as \xHH.
std::string shell_word(std::string_view word);

}  // namespace tincta
