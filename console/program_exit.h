// Ending the program with an exit code: thrown anywhere, caught by main (and by tests).
#pragma once

namespace tincta {

struct ProgramExit {
  int code;
};

}  // namespace tincta
