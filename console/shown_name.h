// A file's name as the programs' messages show it: a name is bytes that anyone who may
// make a file chose, and written raw it could retitle a terminal (ESC ] ... BEL), move
// its cursor, or forge a line of a report with a line feed. So in a message a control
// byte shows as its PC glyph (ESC as ←, a line feed as ◙), as the console shows any byte
// of a file; in a line of a report, which other programs read, as an escape (\x1b) that
// keeps the line whole. Text that is valid UTF-8 and no control stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace tincta {

// For a message: C0 controls, DEL, C1 controls and bytes that are not UTF-8 as the glyph
// code page 437 gives the byte, in UTF-8.
std::string shown_name(std::string_view name);

// For a line of a report: the same bytes as \xHH, every other byte as it is.
std::string escaped_name(std::string_view name);

}  // namespace tincta
