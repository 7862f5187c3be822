#include "viewer/driver.h"

#include <cassert>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/dos/text_file.h"
#include "console/program_exit.h"
#include "shared/colorchng.h"
#include "shared/colour_codes.h"
#include "shared/errorhandler.h"
#include "shared/run_error.h"
#include "shared/tncrec.h"
#include "viewer/config_file.h"
#include "viewer/continue_prompt.h"
#include "viewer/file_look.h"
#include "viewer/kzstring.h"
#include "viewer/line_reader.h"
#include "viewer/pacing.h"
#include "viewer/status_line.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

constexpr std::int32_t kPageLines = 24;

// Exit codes of the start-up checks.
constexpr std::uint8_t kUsageExit = 1;
constexpr std::uint8_t kConfigMissingExit = 1;
constexpr std::uint8_t kFileMissingExit = 2;
constexpr std::uint8_t kBaudRateExit = 1;

void write_banner(Console& console) {
  console.write_line_end();
  console.write_line_end();
  console.write("Tinctor V");
  console.write(VIEWVER);
  console.write_line(" : A Quorvane BBS Utility");
  console.write_line("View Quorvane Text Files In Color with MCI Substitution");
}

// Steps 5 to 8: the record of the TINCTA.CFG found first.
TINCTAREC read_config(ViewerState& state, Console& messages) {
  ConfigFile config = read_config_file(state.dos);
  state.PAT = config.path;
  switch (config.status) {
    case ConfigFile::Status::kNotFound:
      ERRORHANDLER(messages, kFileNotFound, std::string(kConfigName), true, kConfigMissingExit);
      break;
    case ConfigFile::Status::kNotOpenable:
      state.reason = config.path + ": " + config.reason;
      ERRORHANDLER(messages, kFileNotFound, std::string(kConfigName), true, kConfigMissingExit);
      break;
    case ConfigFile::Status::kReadError:
      // Named as found: along PATH it need not be the one the user thinks of.
      run_error(messages, config.error, state.PAT);
    case ConfigFile::Status::kRead:
      break;
  }
  return config.record;
}

// The speed the file is paced at, if it is paced: the one asked for, or the caller's from
// TINCTA.CFG; with --ansi on a terminal, a stream or a paced picture, as fast as can be
// until the file sets one. A BAUDRATE that is no speed ends the program, naming it.
std::optional<long> line_speed(const ViewerState& state, Console& messages) {
  if (state.baud_of_caller) {
    const std::string& rate = state.values.MBAUDRATE;
    if (const std::optional<long> speed = parse_baud(rate)) return speed;
    messages.write_line("TINCTA.CFG's BAUDRATE \"" + rate + "\" is no line speed (" +
                        std::to_string(kMinBaud) + " to " + std::to_string(kMaxBaud) +
                        " bits a second), which the caller's speed must be");
    throw ProgramExit{kBaudRateExit};
  }
  if (state.baud > 0) return state.baud;
  if (state.ansi && state.output != OutputMode::kPicture) return 0;
  return std::nullopt;
}

// The window the file is shown in: the rows above the status line; with escape sequences
// acting and no status line (a picture, the screen as text), the whole screen, as an
// ANSI driver's screen has no row it keeps for itself.
int window_rows(const ViewerState& state, const Console& console) {
  if (state.ansi && !watched(state.output)) return console.screen().rows();
  return kPageLines;
}

void set_up_screen(ViewerState& state, Console& console) {
  if (watched(state.output)) write_status_line(console, state.multitasker);
  state.TASKING = state.multitasker.MULTITASKER != MULTITYPE::NONE;
  console.Window(1, 1, console.screen().cols(), window_rows(state, console));
  COLORCHNG(console, 7, 0);
  console.ClrScr();
}

void display_loop(ViewerState& state, Console& console, Console& messages, TextFile& F) {
  // With escape sequences acting, a line of ANSI art may run to thousands of bytes: it is
  // rendered piece by piece, a code cut off by a piece's end carried over to the next.
  const auto render = [&](std::string_view S, bool) -> std::size_t {
    if (state.ansi) return render_line_piece(state, console, S);
    if (!state.holds_escapes) state.holds_escapes = S.find("\x1b[") != std::string_view::npos;
    KZSTRING(state, console, S);
    return S.size();
  };
  LineReader lines(F, state.ansi);
  while (!F.Eof()) {
    check_io(messages, lines.read_line(render));
    if (state.ansi) {
      // As an ANSI driver has it: a lone CR returns the carriage, and where the file ends
      // without a line end nothing more is written (a line end would scroll a last row in,
      // in the colours in force). The colours carry over a line end; art relies on it.
      const TextFile::LineEnd end = F.line_end();
      if (end == TextFile::LineEnd::kCr) {
        console.write('\r');
        continue;
      }
      if (end == TextFile::LineEnd::kEndOfFile || end == TextFile::LineEnd::kCtrlZ) break;
    } else {
      COLORCHNG(console, kColourUnchanged, 0);
    }
    console.write_line_end();
    ++state.PCOUNT;
    if (state.values.MPAUSEOFF) state.PCOUNT = 0;
    if (state.PCOUNT == kPageLines) continue_prompt(state, console);
  }
}

void Run(ViewerState& state, Console& console, Console& messages) {
  assert(console.is_stream() == (state.output == OutputMode::kStream));
  state.PCOUNT = 0;
  // Output nobody watches as it comes is never paged.
  state.values.MPAUSEOFF = !watched(state.output);
  state.TASKING = false;

  if (watched(state.output)) write_banner(console);
  if (state.dos.ParamCount() < 1)
    ERRORHANDLER(messages, kMissingArgument, std::string(), true, kUsageExit);

  const TINCTAREC TNCR = read_config(state, messages);
  state.config_read = true;

  const std::string name = state.dos.ParamStr(1);
  TextFile F;
  std::string why;
  // "-" is standard input, as for other tools that read files.
  if (const int err = name == "-" ? F.ResetStandardInput() : F.Reset(state.dos, name, &why);
      err != kOk) {
    state.reason = not_found_reason(name, err, why);
    ERRORHANDLER(messages, kFileNotFound, name, true, kFileMissingExit);
  }

  fill_substitution_values(TNCR, state.values);
  const std::optional<long> speed = line_speed(state, messages);

  // Before the file's first cell, and before the status line: the back end draws by it.
  console.set_look(settle_look(state, F));
  if (keeps_screen(state.output))
    set_up_screen(state, console);
  else
    COLORCHNG(console, 7, 0);

  // Only the file's own text goes through the escape-sequence interpreter, and only it is
  // paced.
  std::optional<Pacer> pacer;
  if (speed) console.set_pace(&pacer.emplace(console, *speed));
  console.set_ansi(state.ansi);
  display_loop(state, console, messages, F);
  console.set_ansi(false);
  if (pacer) {
    pacer->catch_up();
    console.set_pace(nullptr);
  }
  check_io(messages, F.Close());
}

}  // namespace

int run_viewer(ViewerState& state, Console& console, Console& messages) {
  try {
    Run(state, console, messages);
  } catch (const ProgramExit& end) {
    return end.code;
  }
  return 0;
}

}  // namespace tincta
