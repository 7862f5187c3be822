// Prompts asked again until the answer fits the value it goes into.
#include "config/prompt_answers.h"

#include "config/records.h"
#include "console/console.h"

namespace tincta {

void echo_key(Console& console, std::uint8_t typed) {
  console.write(static_cast<char>(typed));
  console.write_line_end();
}
namespace {

// Line input ends with a line end of its own; the prompt goes at the start of a row
// either way.
void ask_again(Console& console, const std::function<void()>& prompt) {
  if (console.WhereX() != 1) console.write_line_end();
  prompt();
}

}  // namespace

std::uint8_t read_byte_number(Console& console, const std::function<void()>& prompt) {
  for (;;) {
    const std::optional<std::int64_t> number = console.read_number();
    if (number && *number >= 0 && *number <= 255) return static_cast<std::uint8_t>(*number);
    ask_again(console, prompt);
  }
}

std::uint8_t read_conference_tag(Console& console, const std::function<void()>& prompt) {
  for (;;) {
    const std::uint8_t tag = UpCase(console.read_char());
    if (tag >= kFirstConference && tag <= kLastConference) return tag;
    ask_again(console, prompt);
  }
}

}  // namespace tincta
