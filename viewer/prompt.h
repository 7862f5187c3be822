// The one prompt loop of the Continue prompt and the pause prompt: the prompt drawn at the
// cursor without leaving its colours behind, key codes read until one is not 0 (so an
// extended key is read whole, both its codes), each tested and given a time slice under a
// multitasker, then the prompt erased by its stored length: one backspace per stored
// character (each stops at the window's left edge) and a clear to the end of the row in
// the restored attribute. While it runs, the console's escape-sequence interpreter (if on)
// waits: a prompt shows as it always does, and a sequence the file left half written goes
// on after it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tincta {

class Console;
struct ViewerState;

inline constexpr std::uint8_t kCtrlC = 3;

struct Prompt {
  // Draws the prompt's text: KZSTRING or MCI.
  void (*draw)(ViewerState& state, Console& console, std::string_view text);
  // Acts on one key code as read; may end the program.
  void (*test)(ViewerState& state, std::uint8_t code);
  // The time slice comes before the test of each code rather than after it.
  bool slice_before_test;
};

// Shows `text` (stored in the substitution values) as `prompt` says and waits for a key.
void run_prompt(ViewerState& state, Console& console, std::string_view text, const Prompt& prompt);

}  // namespace tincta
