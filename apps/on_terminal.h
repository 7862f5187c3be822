// Both programs on the process's own terminal: the console opened on it, a program run
// in it, and the terminal given back (the screen left standing) before the exit code is
// returned.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/vt/terminal.h"

namespace tincta {

// The terminal cannot be used (too small, not to be set up, or not a terminal); apart
// from the I/O error numbers and 255 (Ctrl-Break).
inline constexpr int kUnusableTerminal = 64;

// Runs `run(console)` on the terminal and gives its exit code, or the code of a write to
// the terminal that failed (see write_failure.h). A terminal that cannot be opened is
// said as "PROGRAM: why" on standard error, exit code kUnusableTerminal.
template <class Run>
int run_on_vt(std::string_view program, Run&& run) {
  std::string error;
  const std::unique_ptr<Backend> backend = open_vt_backend(error);
  if (!backend) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                 error.c_str());
    return kUnusableTerminal;
  }
  int code = 0;
  try {
    Console console(*backend);
    try {
      code = run(console);
    } catch (const ProgramExit& end) {
      code = end.code;
    }
    console.finish();
  } catch (const ProgramExit& end) {
    code = end.code;  // the terminal failed
  }
  return code;
}

}  // namespace tincta
