#include "shared/run_error.h"

#include "console/dos/dos_error.h"
#include "console/program_exit.h"

namespace tincta {

void run_error(Console& console, int code) {
  console.write_line(run_error_report(code));
  throw ProgramExit{code};
}

void check_io(Console& console, int code) {
  if (code != kOk) run_error(console, code);
}

}  // namespace tincta
