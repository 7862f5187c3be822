#include "viewer/continue_prompt.h"

#include "console/console.h"
#include "console/program_exit.h"
#include "viewer/kzstring.h"
#include "viewer/prompt_keys.h"
#include "viewer/viewer_state.h"

namespace tincta {

void continue_prompt(ViewerState& state, Console& console) {
  const PromptHold hold(console);
  const std::uint8_t OCOLOR = console.TextAttr();
  KZSTRING(state, console, state.values.MCONTINUE);
  console.SetTextAttr(OCOLOR);

  std::uint8_t CH = 0;
  do {
    CH = console.ReadKey();
    const std::uint8_t key = UpCase(CH);
    if (key == 'N' || key == kCtrlC) throw ProgramExit{0};
    if (key == 'C') state.values.MPAUSEOFF = true;
    if (state.TASKING) TIMESLICE(state.multitasker);
  } while (CH == 0);

  erase_by_stored_length(console, state.values.MCONTINUE.size());
  state.PCOUNT = 0;
}

}  // namespace tincta
