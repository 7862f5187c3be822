#include "viewer/kzstring.h"

#include "viewer/code_renderer.h"

namespace tincta {

void KZSTRING(ViewerState& state, Console& console, std::string_view O) {
  render_codes(state, console, O, kLineDialect);
}

std::size_t render_line_piece(ViewerState& state, Console& console, std::string_view piece) {
  return render_codes(state, console, piece, kLineDialect);
}

}  // namespace tincta
