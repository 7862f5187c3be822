// The look of the file being shown (ice colours, cell width, width in columns), settled
// once the file is open and before its first cell is drawn; the driver hands it to the
// console, whose back end (terminal, stream, picture writer) draws by it from then on.
// Today it is what the options ask for (state.look). A description that the file carries
// of itself is to be read here too, from the open file, and weighed against the options.
#pragma once

#include "console/file_look.h"

namespace tincta {

class TextFile;
struct ViewerState;

FileLook settle_look(const ViewerState& state, TextFile& file);

}  // namespace tincta
