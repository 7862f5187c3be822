#include "viewer/tncpause.h"

#include "viewer/code_renderer.h"
#include "viewer/viewer_state.h"

namespace tincta {

void MCI(ViewerState& state, Console& console, std::string_view O) {
  render_codes(state, console, O, pause_prompt(state.ansi));
}

}  // namespace tincta
