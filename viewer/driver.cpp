#include "viewer/driver.h"

#include <array>
#include <string>

#include "console/console.h"
#include "console/dos/record_file.h"
#include "console/dos/text_file.h"
#include "console/program_exit.h"
#include "shared/colorchng.h"
#include "shared/errorhandler.h"
#include "shared/run_error.h"
#include "shared/tncrec.h"
#include "viewer/continue_prompt.h"
#include "viewer/kzstring.h"
#include "viewer/status_line.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

constexpr std::int32_t kPageLines = 24;
constexpr std::string_view kConfigName = "TINCTA.CFG";

void WriteBanner(Console& console) {
  console.write_line_end();
  console.write_line_end();
  console.write("Tinctor V");
  console.write(VIEWVER);
  console.write_line(" : A Quorvane BBS Utility");
  console.write_line("View Quorvane Text Files In Color with MCI Substitution");
}

// Steps 5 to 8: the record of the TINCTA.CFG found first.
TINCTAREC ReadConfig(ViewerState& state, Console& messages) {
  // The path is kept whole: a host path cut short would name no file at all.
  state.PAT = state.dos.FSearch(kConfigName, state.dos.GetEnv("PATH"));
  if (state.PAT.empty()) ERRORHANDLER(messages, 2, std::string(kConfigName), true, 1);
  RecordFile VIEWCFG;
  if (VIEWCFG.Reset(state.dos, state.PAT, kTincRecSize) != kOk)
    ERRORHANDLER(messages, 2, std::string(kConfigName), true, 1);
  std::array<std::uint8_t, kTincRecSize> bytes{};
  CheckIo(messages, VIEWCFG.Read(bytes));
  CheckIo(messages, VIEWCFG.Close());
  return DecodeTincRec(bytes);
}

void SetUpScreen(ViewerState& state, Console& console) {
  WriteStatusLine(console, state.multitasker);
  state.TASKING = state.multitasker.MULTITASKER != MULTITYPE::NONE;
  console.Window(1, 1, kScreenCols, kPageLines);
  COLORCHNG(console, 7, 0);
  console.ClrScr();
}

void DisplayLoop(ViewerState& state, Console& console, Console& messages, TextFile& F) {
  std::string S;
  while (!F.Eof()) {
    CheckIo(messages, F.ReadLn(S));
    KZSTRING(state, console, S);
    COLORCHNG(console, 99, 0);
    console.write_line_end();
    ++state.PCOUNT;
    if (state.values.MPAUSEOFF) state.PCOUNT = 0;
    if (state.PCOUNT == kPageLines) ContinuePrompt(state, console);
  }
}

void Run(ViewerState& state, Console& console, Console& messages) {
  state.PCOUNT = 0;
  // A plain stream is never paged.
  state.values.MPAUSEOFF = state.stream;
  state.TASKING = false;

  if (!state.stream) WriteBanner(console);
  if (state.dos.ParamCount() < 1) ERRORHANDLER(messages, 220, std::string(), true, 1);

  const TINCTAREC TNCR = ReadConfig(state, messages);

  const std::string name = state.dos.ParamStr(1);
  TextFile F;
  if (F.Reset(state.dos, name) != kOk) ERRORHANDLER(messages, 2, name, true, 2);

  FillSubstitutionValues(TNCR, state.values);

  if (state.stream)
    COLORCHNG(console, 7, 0);
  else
    SetUpScreen(state, console);

  DisplayLoop(state, console, messages, F);
  CheckIo(messages, F.Close());
}

}  // namespace

int RunViewer(ViewerState& state, Console& console, Console& messages) {
  try {
    Run(state, console, messages);
  } catch (const ProgramExit& end) {
    return end.code;
  }
  return 0;
}

}  // namespace tincta
