// The one renderer of code strings behind KZSTRING (a viewed line, the Continue prompt)
// and MCI (the pause prompt): pipe, caret and MCI codes, everything else written as
// glyphs. The two differ only in what a Dialect says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tincta {

class Console;
struct ViewerState;

struct Dialect {
  // |16 to |22 set the background to the code minus this.
  std::uint8_t background_base;
  // The pause prompt's own text: @9, @o and @p to @z are not codes of its table.
  bool pause_prompt;
};

inline constexpr Dialect kLineDialect{16, false};
inline constexpr Dialect kPauseDialect{15, true};

// Renders `codes` at the cursor. A code cut off by the end of the string shows nothing;
// the position where it starts is returned (the length when no code was cut off).
std::size_t render_codes(ViewerState& state, Console& console, std::string_view codes,
                         const Dialect& dialect);

}  // namespace tincta
