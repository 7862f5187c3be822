#include "viewer/prompt.h"

#include <array>

#include "console/console.h"
#include "multitask/mulaware.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

void erase_by_stored_length(Console& console, std::size_t stored_length) {
  static constexpr std::array<char, 64> kBackspaces = [] {
    std::array<char, 64> b{};
    b.fill('\b');
    return b;
  }();
  while (stored_length > 0) {
    const std::size_t n = stored_length < kBackspaces.size() ? stored_length : kBackspaces.size();
    console.write(std::string_view(kBackspaces.data(), n));
    stored_length -= n;
  }
  console.ClrEol();
}

// While it lives, the console's escape-sequence interpreter waits and the pace of the
// file's bytes (if any) is off: the prompt shows at once, once the display has caught up
// with the line.
class PromptHold {
 public:
  explicit PromptHold(Console& console) : console_(console), pace_(console.pace()) {
    console_.hold_ansi(true);
    if (pace_ != nullptr) pace_->catch_up();
    console_.set_pace(nullptr);
  }
  ~PromptHold() {
    console_.set_pace(pace_);
    console_.hold_ansi(false);
  }
  PromptHold(const PromptHold&) = delete;
  PromptHold& operator=(const PromptHold&) = delete;

 private:
  Console& console_;
  LinePace* pace_;
};

void give_up_slice(ViewerState& state) {
  if (state.TASKING) TIMESLICE(state.multitasker);
}

}  // namespace

void run_prompt(ViewerState& state, Console& console, std::string_view text, const Prompt& prompt) {
  const PromptHold hold(console);
  const std::uint8_t saved = console.TextAttr();
  prompt.draw(state, console, text);
  console.SetTextAttr(saved);

  std::uint8_t code = 0;
  do {
    code = console.ReadKey();
    if (prompt.slice_before_test) give_up_slice(state);
    prompt.test(state, code);
    if (!prompt.slice_before_test) give_up_slice(state);
  } while (code == 0);

  erase_by_stored_length(console, text.size());
}

}  // namespace tincta
