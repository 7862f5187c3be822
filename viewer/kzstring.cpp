#include "viewer/kzstring.h"

#include "viewer/code_renderer.h"
#include "viewer/viewer_state.h"

namespace tincta {

void KZSTRING(ViewerState& state, Console& console, std::string_view O) {
  render_codes(state, console, O, viewed_line(state.ansi));
}

std::size_t render_line_piece(ViewerState& state, Console& console, std::string_view piece) {
  return render_codes(state, console, piece, viewed_line(state.ansi));
}

}  // namespace tincta
