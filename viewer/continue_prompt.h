// The Continue prompt the driver shows after every 24 lines: MCONTINUE drawn without
// leaving its colours behind, a key (N, n or Ctrl-C end the program with exit code 0;
// C or c switch paging off; an extended key's scan code is tested like a character),
// then the prompt erased by its stored length.
#pragma once

namespace tincta {

class Console;
struct ViewerState;

void continue_prompt(ViewerState& state, Console& console);

}  // namespace tincta
