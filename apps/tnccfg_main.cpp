// TNCCFG [OPTION]...: the configuration program on the process's own terminal. The
// options are read first (--help and --version need no terminal; an argument that is
// no option is refused). It is interactive only: without a terminal on both standard
// input and output it says so and ends.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/on_terminal.h"
#include "apps/tnccfg_command.h"
#include "config/setup.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/program_exit.h"
#include "console/vt/io.h"
#include "console/vt/terminal.h"

int main(int argc, char** argv) {
  using namespace tincta;
  hold_standard_descriptors();
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine command = read_command_line(kConfigCommand, args);
  if (command.exit) return finish(kConfigCommand.text.name, *command.exit);

  if (!stdout_is_terminal() || !isatty(STDIN_FILENO)) {
    std::fputs("TNCCFG: interactive only: standard input and output must be a terminal\n", stderr);
    return kUnusableTerminal;
  }
  SystemClock clock;
  Dos dos = Dos::from_process(std::move(command.operands), clock);
  std::string reason;
  const int code = run_on_vt("TNCCFG", [&dos, &reason](Console& console) {
    SetupState state{console, dos};
    try {
      SETUP(state);  // ends by ProgramExit
    } catch (const ProgramExit&) {
      reason = state.reason;
      throw;
    }
    return 0;
  });
  // Below the message, with the terminal given back: why a host file could not be used.
  if (!reason.empty()) std::fprintf(stderr, "TNCCFG: %s\n", reason.c_str());
  return code;
}
