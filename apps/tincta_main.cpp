// Tincta [OPTION]... FILE.ASC: shows a board's text file in colour with its codes
// expanded. The options are read first (--help and --version end the program there). On
// a terminal it draws the 80x25 console; otherwise the file goes out as a plain stream
// of colours and text, and messages go to standard error.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/tincta_command.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/program_exit.h"
#include "console/vt/terminal.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "viewer/check/check_command.h"
#include "viewer/driver.h"
#include "viewer/viewer_state.h"

namespace {

// The terminal cannot be used (too small, or not to be set up); the same code as TNCCFG's.
constexpr int kUnusableTerminal = 64;

int run_on_terminal(tincta::ViewerState& state) {
  std::string error;
  std::unique_ptr<tincta::Backend> backend = tincta::open_vt_backend(error);
  if (!backend) {
    std::fprintf(stderr, "Tincta: %s\n", error.c_str());
    return kUnusableTerminal;
  }
  try {
    tincta::Console console(*backend);
    tincta::MULDETECT(state.multitasker);
    return tincta::run_viewer(state, console, console);
  } catch (const tincta::ProgramExit& end) {
    return end.code;
  }
}

int run_on_stream(tincta::ViewerState& state) {
  std::unique_ptr<tincta::Backend> out = tincta::open_fd_stream_backend(1, true);
  std::unique_ptr<tincta::Backend> err = tincta::open_fd_stream_backend(2, false);
  try {
    tincta::Console console(*out);
    tincta::Console messages(*err);
    tincta::MULDETECT(state.multitasker);
    return tincta::run_viewer(state, console, messages);
  } catch (const tincta::ProgramExit& end) {
    return end.code;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  tincta::CommandLine command = tincta::read_command_line(tincta::kViewerCommand, args);
  if (command.exit) return tincta::finish(tincta::kViewerCommand.text.name, *command.exit);

  tincta::SystemClock clock;
  tincta::Dos dos = tincta::Dos::from_process(std::move(command.operands), clock);
  tincta::PlainDosInterrupts interrupts;
  tincta::Multitasker multitasker{interrupts};
  tincta::ViewerState state{.dos = dos, .multitasker = multitasker};
  if (command.options.check) return tincta::check_to_stdio(state, command.options.ansi);
  return tincta::stdout_is_terminal() ? run_on_terminal(state) : run_on_stream(state);
}
