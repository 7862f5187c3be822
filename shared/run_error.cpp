#include "shared/run_error.h"

#include "console/dos/dos_error.h"
#include "console/program_exit.h"

namespace tincta {

void RunError(Console& console, int code) {
  console.write_line(RunErrorReport(code));
  throw ProgramExit{code};
}

void CheckIo(Console& console, int code) {
  if (code != kOk) RunError(console, code);
}

}  // namespace tincta
