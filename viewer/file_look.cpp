#include "viewer/file_look.h"

#include "console/dos/text_file.h"
#include "viewer/viewer_state.h"

namespace tincta {

FileLook settle_look(const ViewerState& state, TextFile& file) {
  (void)file;  // nothing is read from the file yet
  return state.look;
}

}  // namespace tincta
