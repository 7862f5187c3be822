// What the two prompts share: the key codes they test, the erase that walks back over the
// prompt by its stored length and clears the rest of the row, and the hold that keeps a
// prompt out of the file's escape sequences.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tincta {

class Console;

inline constexpr std::uint8_t kCtrlC = 3;

// One backspace per stored character (each stops at the window's left edge), then a
// clear to the end of the row in the attribute in force.
void erase_by_stored_length(Console& console, std::size_t stored_length);

// While it lives, the console's escape-sequence interpreter (if on) waits: a prompt shows
// as it always does, and a sequence the file left half written goes on after it.
class PromptHold {
 public:
  explicit PromptHold(Console& console);
  ~PromptHold();
  PromptHold(const PromptHold&) = delete;
  PromptHold& operator=(const PromptHold&) = delete;

 private:
  Console& console_;
};

}  // namespace tincta
