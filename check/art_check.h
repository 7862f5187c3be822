// The check of a file in one of the binary art formats (formats/): what its loader finds
// wrong with the file itself (a header that cannot be, a file cut short, sizes that
// disagree with the data, compression that runs past its row or the file's end), each
// at the byte where it is (line 1, the byte's offset + 1 as the column).
#pragma once

#include "check/file_check.h"
#include "formats/format_choice.h"

namespace tincta {

// Reads the whole of `file` from where it stands and closes it: 0, or the DOS error
// number of the reading (the problems found before it stand).
int check_art_file(TextFile& file, FileFormat format, ProblemSink& sink);

}  // namespace tincta
