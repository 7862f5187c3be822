// The check of a file written in another board's dialect (--dialect, or a file whose codes
// are another board's): read as the viewer reads it in that dialect, and each code of the
// dialect that its end cuts off, or that the dialect does not know, reported as the error
// it is (shared/dialect_codes.h says what the viewer then shows).
#pragma once

#include <optional>
#include <string_view>

#include "shared/code_scan.h"
#include "shared/sauce.h"

namespace tincta {

class ProblemSink;
class TextFile;

// The dialect a file is checked in: the one given (`given`), else the one its SAUCE
// record or its name says, else the one its first bytes `head` speak (when `by_codes`:
// a file that is no display file speaks none); kBoard for this board's own.
Dialect dialect_to_check(std::optional<Dialect> given, const std::optional<Sauce>& sauce,
                         std::string_view name, std::string_view head, bool by_codes);

// The one note on a file written in `dialect` that is checked without --dialect.
void note_dialect(Dialect dialect, ProblemSink& sink);

// Checks `file`, open at its start, in `dialect` (`ansi`: escape sequences act too).
// 0, or the DOS error number of a failed read.
int check_dialect_file(TextFile& file, Dialect dialect, bool ansi, ProblemSink& sink);

}  // namespace tincta
