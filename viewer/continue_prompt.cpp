#include "viewer/continue_prompt.h"

#include "console/console.h"
#include "console/program_exit.h"
#include "viewer/kzstring.h"
#include "viewer/prompt.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

void test_key(ViewerState& state, std::uint8_t CH) {
  const std::uint8_t key = UpCase(CH);
  if (key == 'N' || key == kCtrlC) {
    state.stopped = true;
    throw ProgramExit{0};
  }
  if (key == 'C') state.values.MPAUSEOFF = true;
}

constexpr Prompt kContinuePrompt{KZSTRING, test_key, false};

}  // namespace

void continue_prompt(ViewerState& state, Console& console) {
  run_prompt(state, console, state.values.MCONTINUE, kContinuePrompt);
  state.PCOUNT = 0;
}

}  // namespace tincta
