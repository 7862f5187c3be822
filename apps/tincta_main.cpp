// Tincta [OPTION]... FILE.ASC: shows a board's text file in colour with its codes
// expanded. The options are read first (--help and --version end the program there). On
// a terminal it draws the 80x25 console; otherwise the file goes out as a plain stream
// of colours and text (with --ansi: the screen as text), and messages go to standard
// error. --png and --html make pictures instead, whatever standard output is, and
// --check reports on the files named instead of showing them.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/escape_hint.h"
#include "apps/picture_run.h"
#include "apps/screen_text.h"
#include "apps/tincta_command.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/dos/dos_error.h"
#include "console/picture/recorder.h"
#include "console/program_exit.h"
#include "console/vt/io.h"
#include "console/vt/terminal.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "viewer/check/check_command.h"
#include "viewer/driver.h"
#include "viewer/viewer_state.h"

namespace {

using namespace tincta;

// The terminal cannot be used (too small, or not to be set up); the same code as TNCCFG's.
constexpr int kUnusableTerminal = 64;

// After the screen is left standing: the word on a file that needed --ansi. On the same
// terminal it comes where the shell would go on, below the whole console (the status line
// included).
void say_file_needs_ansi(ViewerState& state) {
  if (state.ansi || !state.holds_escapes || state.dos.ParamCount() < 1) return;
  std::fputs(escape_hint(state.dos.ParamStr(1)).c_str(), stderr);
}

int run_on_terminal(ViewerState& state, bool ice) {
  std::string error;
  std::unique_ptr<Backend> backend = open_vt_backend(error, ice);
  if (!backend) {
    std::fprintf(stderr, "Tincta: %s\n", error.c_str());
    return kUnusableTerminal;
  }
  int code = 0;
  try {
    Console console(*backend);
    MULDETECT(state.multitasker);
    code = run_viewer(state, console, console);
    console.finish();
  } catch (const ProgramExit& end) {
    code = end.code;  // also: the terminal failed (see write_failure.h)
  }
  backend.reset();  // the terminal given back, the screen left standing, the cursor below it
  say_file_needs_ansi(state);
  return code;
}

int run_on_stream(ViewerState& state, bool ice) {
  std::unique_ptr<Backend> out = open_fd_stream_backend(STDOUT_FILENO, true, ice);
  std::unique_ptr<Backend> err = open_fd_stream_backend(STDERR_FILENO, false);
  try {
    Console console(*out);
    Console messages(*err);
    MULDETECT(state.multitasker);
    const int code = run_viewer(state, console, messages);
    // Messages first: a report of the output's failure comes after them.
    messages.finish();
    console.finish();
    return code;
  } catch (const ProgramExit& end) {
    return end.code;
  }
}

// --ansi on a plain stream, which cannot move a cursor: the screen as the model holds it,
// each row as it scrolls out of the window, then the window's rows. A failed write ends
// the program at once with its run-time error report, as on the plain stream.
int run_screen_on_stream(ViewerState& state, bool ice) {
  int write_errno = 0;
  ScreenTextSink text(ice, [&write_errno](std::string_view bytes) {
    write_errno = write_all(STDOUT_FILENO, bytes);
    if (write_errno != 0) throw ProgramExit{dos_error_from_errno(write_errno, kDiskWriteError)};
    return true;
  });
  ScreenRecorder recorder(text);
  std::unique_ptr<Backend> err = open_fd_stream_backend(STDERR_FILENO, false);
  Console console(recorder);
  Console messages(*err);
  state.picture = true;
  MULDETECT(state.multitasker);
  int code = run_viewer(state, console, messages);
  try {
    if (write_errno == 0) recorder.finish_picture(console.screen());
  } catch (const ProgramExit& end) {
    code = end.code;
  }
  if (write_errno != 0) {
    code = dos_error_from_errno(write_errno, kDiskWriteError);
    std::fprintf(stderr, "%s\n", run_error_report(code).c_str());
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  hold_standard_descriptors();
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine command = read_command_line(kViewerCommand, args);
  if (command.exit) return finish(kViewerCommand.text.name, *command.exit);
  const ViewerOptions& options = command.options;

  SystemClock clock;
  Dos dos = Dos::from_process(std::move(command.operands), clock);
  PlainDosInterrupts interrupts;
  Multitasker multitasker{interrupts};
  ViewerState state{.dos = dos, .multitasker = multitasker};
  state.ansi = options.ansi;

  if (options.check) return check_to_stdio(state);
  if (options.pictures()) {
    return run_pictures(state, PictureRequest{options.png, options.html, options.font,
                                              options.cell_width(), options.ice});
  }
  if (stdout_is_terminal()) return run_on_terminal(state, options.ice);
  return options.ansi ? run_screen_on_stream(state, options.ice)
                      : run_on_stream(state, options.ice);
}
