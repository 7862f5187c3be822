#include "shared/run_error.h"

#include "console/dos/dos_error.h"
#include "console/program_exit.h"

namespace tincta {

void run_error(Console& console, int code) {
  run_error(console, code, {});
}

void run_error(Console& console, int code, std::string_view path) {
  // Written behind a prompt or a partly erased row, the report would read as part of it.
  if (!console.at_line_start()) console.write_line_end();
  console.write_line(run_error_report(code, path));
  throw ProgramExit{code};
}

void check_io(Console& console, int code) {
  if (code != kOk) run_error(console, code);
}

void check_io(Console& console, int code, std::string_view path) {
  if (code != kOk) run_error(console, code, path);
}

}  // namespace tincta
