// Other boards' dialects on the renderers' fuzz harness: the string's first byte picks the
// dialect, its second where the string is cut in two pieces (a code cut off by the first
// is carried over to the second, as the viewer reads a file), the rest is the file.
#include <algorithm>

#include "tests/viewer/fuzz_render.h"
#include "viewer/dialect_renderer.h"

namespace {

void render_in_dialect(tincta::ViewerState& state, tincta::Console& console,
                       std::string_view text) {
  using namespace tincta;
  if (text.size() < 2) return;
  state.dialect = kDialects[1 + static_cast<std::uint8_t>(text[0]) % (kDialects.size() - 1)].id;
  const std::size_t cut =
      std::min<std::size_t>(static_cast<std::uint8_t>(text[1]), text.size() - 2);
  const std::string_view file = text.substr(2);
  const std::size_t used = render_dialect_piece(state, console, file.substr(0, cut), false);
  if (used > cut) std::abort();
  render_dialect_piece(state, console, file.substr(used), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tincta::fuzzing::render_fuzz(data, size, render_in_dialect);
}
