// Tincta [OPTION]... FILE...: shows a board's text files in colour with their codes
// expanded, one after another, each as if the program ran on it alone. The options are
// read first (--help and --version end the program there). On a terminal it draws the
// 80x25 console; otherwise the file goes out as a plain stream of colours and text (with
// --ansi: the screen as text), and messages go to standard error. --png and --html make
// pictures of one file instead, whatever standard output is, --check reports on the
// files named instead of showing them, and --sauce prints their SAUCE records.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/on_terminal.h"
#include "apps/tincta_command.h"
#include "check/check_command.h"
#include "check/sauce_command.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/program_exit.h"
#include "console/vt/charset.h"
#include "console/vt/io.h"
#include "console/vt/terminal.h"
#include "console/vt/write_failure.h"
#include "multitask/mulaware.h"
#include "pictures/picture_batch.h"
#include "pictures/picture_run.h"
#include "pictures/screen_text.h"
#include "viewer/config_hint.h"
#include "viewer/driver.h"
#include "viewer/escape_hint.h"
#include "viewer/file_look.h"
#include "viewer/pacing.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_world.h"

namespace {

using namespace tincta;

// After the screen is left standing: the word on a file that needed --ansi. On the same
// terminal it comes where the shell would go on, below the whole console (the status line
// included).
void say_file_needs_ansi(ViewerState& state) {
  if (state.ansi || state.no_ansi || !state.holds_escapes || state.dos.ParamCount() < 1) return;
  std::fputs(escape_hint(state.dos.ParamStr(1)).c_str(), stderr);
}

int run_on_terminal(ViewerState& state) {
  state.output = OutputMode::kTerminal;
  const int code = run_on_vt(
      "Tincta", [&state](Console& console) { return run_viewer(state, console, console); });
  say_file_needs_ansi(state);
  return code;
}

int run_on_stream(ViewerState& state) {
  state.output = OutputMode::kStream;
  std::unique_ptr<Backend> out = open_fd_stream_backend(STDOUT_FILENO, true);
  std::unique_ptr<Backend> err = open_fd_stream_backend(STDERR_FILENO, false);
  try {
    Console console(*out);
    Console messages(*err);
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
int run_screen_on_stream(ViewerState& state) {
  WriteFailure failure{OutputKind::kStream};
  ScreenTextSink text([&failure](std::string_view bytes) {
    if (failure.failed()) return false;
    if (const int err = write_all(STDOUT_FILENO, bytes); err != 0) failure.fail(err);
    return true;
  });
  int code = 0;
  try {
    // A failed write is the failure's own to report: what the sink says is left unsaid.
    code = record_viewer(state, OutputMode::kScreenText, text).code;
  } catch (const ProgramExit& end) {
    code = end.code;  // the last rows could not be written
  }
  failure.report();
  return code;
}

// --sauce: the records' text in the glyphs of the locale's character set.
int sauce_to_stdio(const ViewerState& state) {
  std::vector<std::string> names;
  for (int i = 1; i <= state.dos.ParamCount(); ++i) names.push_back(state.dos.ParamStr(i));
  const TerminalCharset charset(environment_codeset());
  const Cp437Text text = [&charset](std::string_view cp437) {
    std::string out;
    for (const char c : cp437) out.append(charset.glyph(static_cast<std::uint8_t>(c)));
    return out;
  };
  return report_to_stdio([&](CheckOutput& output) {
    if (names.empty()) {
      output.err("Tincta: --sauce needs a FILE to read\n");
      return kCheckUnreadable;
    }
    return run_sauce(state.dos, names, output, text);
  });
}

// One file (or none: the usage) as if the program ran on it alone: its own DOS command
// line, program state and console.

struct Shown {
  int code = 0;
  bool stopped = false;  // N or Ctrl-C at a prompt
};

// True, said, when a FILE is "-" and standard input is a terminal: the keys come from
// the terminal, which cannot be the file too, and a report waits for no one to type it.
bool reads_a_terminal(const std::vector<std::string>& files) {
  if (std::find(files.begin(), files.end(), "-") == files.end() || ::isatty(STDIN_FILENO) != 1)
    return false;
  std::fputs("Tincta: -: standard input is a terminal; give the file by a pipe or '<'\n", stderr);
  return true;
}

Shown show(const ViewerOptions& options, std::vector<std::string> args, SystemClock& clock) {
  if (args.size() == 1 && reads_a_terminal(args)) return {kFileMissingExit, false};
  ViewerWorld world(std::move(args), clock);
  ViewerState& state = world.state;
  options.set_up(state);
  if (!options.ansi) state.ansi = file_declares_ansi(state);
  MULDETECT(state.multitasker);
  int code = 0;
  if (options.pictures() || options.gif) {
    PictureRequest request;
    request.png = options.png;
    request.html = options.html;
    request.gif = options.gif;
    request.loop = options.loop;
    request.font = options.font;
    code = run_pictures(state, request);
  } else if (stdout_is_terminal()) {
    code = run_on_terminal(state);
  } else {
    // Escape sequences and other boards' codes move the cursor: the screen as text.
    code = state.ansi || options.dialect ? run_screen_on_stream(state) : run_on_stream(state);
  }
  // Below the message, with the console given back: why the file could not be used, and
  // what the output could not show of it.
  if (!state.reason.empty()) std::fprintf(stderr, "Tincta: %s\n", state.reason.c_str());
  for (const std::string& note : state.notes) std::fprintf(stderr, "Tincta: %s\n", note.c_str());
  // Code 1 after a file was named: no TINCTA.CFG could be read.
  if (code == 1 && state.dos.ParamCount() >= 1 && !state.config_read &&
      state.config_source.named.empty())
    std::fputs(config_hint(state.PAT, installed_example_config()).c_str(), stderr);
  return {code, state.stopped};
}

}  // namespace

// The mode the options choose, on `files`.
int run_mode(const ViewerOptions& options, std::vector<std::string>& files) {
  if (options.pictures()) {
    const bool png_dir = options.png && names_picture_directory(*options.png);
    const bool html_dir = options.html && names_picture_directory(*options.html);
    if ((png_dir || html_dir) && ((options.png && !png_dir) || (options.html && !html_dir))) {
      return finish(kViewerCommand.text.name,
                    usage_error(kViewerCommand.text,
                                "options '--png' and '--html' name a directory and a file"));
    }
    if (png_dir || html_dir) {
      if (files.empty()) {
        std::fputs("Tincta: a directory of pictures needs a FILE or directory to picture\n",
                   stderr);
        return kBatchFailed;
      }
      PictureBatch batch;
      batch.png_dir = options.png;
      batch.html_dir = options.html;
      batch.font = options.font;
      batch.set_up = [&options](ViewerState& state) {
        options.set_up(state);
        if (!options.ansi) state.ansi = file_declares_ansi(state);
      };
      batch.inputs = std::move(files);
      batch.jobs = options.job_count();
      return run_picture_batch(batch);
    }
  }
  if (options.pictures() && files.size() > 1) {
    return finish(kViewerCommand.text.name,
                  usage_error(kViewerCommand.text, "--png and --html take one FILE"));
  }
  if (options.gif && (files.size() > 1 || (files.size() == 1 && files[0] == "-"))) {
    // It is read twice: once for the picture's height, once for the frames.
    return finish(kViewerCommand.text.name,
                  usage_error(kViewerCommand.text, "--gif takes one FILE, not standard input"));
  }
  SystemClock clock;
  if (options.check || options.sauce) {
    if (reads_a_terminal(files)) return kCheckUnreadable;
    ViewerWorld world(std::move(files), clock);
    ViewerState& state = world.state;
    options.set_up(state);
    if (options.sauce) return sauce_to_stdio(state);
    return check_to_stdio(state, {.jobs = options.job_count(), .report = options.report});
  }
  if (files.size() <= 1) return show(options, std::move(files), clock).code;

  // Several files, one after another. One that cannot be opened is passed over (exit
  // code 2 at the end); anything else that ends a run (a missing TINCTA.CFG, a break, a
  // failed write, N at a prompt) ends them all.
  int code = 0;
  for (std::string& file : files) {
    const Shown shown = show(options, {std::move(file)}, clock);
    if (code == 0) code = shown.code;
    if ((shown.code != 0 && shown.code != kFileMissingExit) || shown.stopped) return code;
  }
  return code;
}

int main(int argc, char** argv) {
  hold_standard_descriptors();
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine command = read_command_line(kViewerCommand, args);
  if (command.exit) return finish(kViewerCommand.text.name, *command.exit);
  ViewerOptions& options = command.options;
  std::atomic<bool> sample_shown{false};
  const char* named = std::getenv("TINCTA_CFG");
  options.config_source = {.named = options.config.value_or(named != nullptr ? named : ""),
                           .sample_when_none = options.beyond_plain_form(),
                           .sample_shown = &sample_shown};
  const int code = run_mode(options, command.operands);
  if (sample_shown) std::fputs(kSampleValuesNote.data(), stderr);
  return code;
}
