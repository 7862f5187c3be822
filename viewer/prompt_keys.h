// What the two prompts share: the key codes they test, and the erase that walks back
// over the prompt by its stored length and clears the rest of the row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tincta {

class Console;

inline constexpr std::uint8_t kCtrlC = 3;

// One backspace per stored character (each stops at the window's left edge), then a
// clear to the end of the row in the attribute in force.
void erase_by_stored_length(Console& console, std::size_t stored_length);

}  // namespace tincta
