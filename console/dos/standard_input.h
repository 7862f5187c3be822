// Standard input as a file that can be read more than once and asked for its end, for
// what reads a file twice (the check) or from its end (a SAUCE record): FILE "-".
#pragma once

namespace tincta {

// 0 and `fd` set to a regular file open for reading: standard input itself (a duplicate)
// when it is one, else a copy of all it brings, in an unnamed temporary file in $TMPDIR
// (or /tmp) that vanishes with its last descriptor. Or a DOS error number.
int standard_input_as_file(int& fd);

}  // namespace tincta
