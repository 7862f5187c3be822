#include "viewer/pauseit.h"

#include "console/program_exit.h"
#include "viewer/prompt.h"
#include "viewer/tncpause.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

void test_key(ViewerState& state, std::uint8_t key) {
  if (key == kCtrlC) {
    state.stopped = true;
    throw ProgramExit{0};
  }
}

constexpr Prompt kPauseKeys{MCI, test_key, true};

}  // namespace

void PAUSEIT(ViewerState& state, Console& console) {
  run_prompt(state, console, state.values.MPAUSE, kPauseKeys);
}

}  // namespace tincta
