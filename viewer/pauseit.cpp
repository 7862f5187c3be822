#include "viewer/pauseit.h"

#include <string>

#include "console/console.h"
#include "console/program_exit.h"
#include "viewer/prompt_keys.h"
#include "viewer/tncpause.h"
#include "viewer/viewer_state.h"

namespace tincta {

void PAUSEIT(ViewerState& state, Console& console) {
  const PromptHold hold(console);
  const std::uint8_t saved = console.TextAttr();
  MCI(state, console, state.values.MPAUSE);
  console.SetTextAttr(saved);

  std::uint8_t key = 0;
  do {
    key = console.ReadKey();
    if (state.TASKING) TIMESLICE(state.multitasker);
    if (key == kCtrlC) throw ProgramExit{0};
  } while (key == 0);

  erase_by_stored_length(console, state.values.MPAUSE.size());
}

}  // namespace tincta
