#include "viewer/tncpause.h"

#include "viewer/code_renderer.h"

namespace tincta {

void MCI(ViewerState& state, Console& console, std::string_view O) {
  render_codes(state, console, O, kPauseDialect);
}

}  // namespace tincta
