// What the viewer's tests run on: the headless console, scripted interrupts, a clock
// that says what the test wants, and a temporary directory as the current directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/dos.h"
#include "console/headless.h"
#include "multitask/mulaware.h"
#include "multitask/scripted_interrupts.h"
#include "shared/tncrec.h"
#include "tests/support/temp_dir.h"
#include "viewer/viewer_state.h"

namespace tincta::testing_rig {

class FixedClock : public Clock {
 public:
  Date date{1994, 3, 7, 1};
  Time time{9, 30, 15, 0};
  Date GetDate() override { return date; }
  Time GetTime() override { return time; }
};

using TempDir = test_support::TempDir;

std::string RecordBytes(const TINCTAREC& rec);

struct RigOptions {
  std::vector<std::string> args{};
  std::map<std::string, std::string> env{};
  int rows = 25;
};

struct ViewerRig {
  explicit ViewerRig(RigOptions options = {});

  TempDir dir;
  FixedClock clock;
  HeadlessBackend backend;
  Console console{backend};
  ScriptedInterrupts interrupts;
  Multitasker multitasker{interrupts};
  Dos dos;
  ViewerState state{.dos = dos, .multitasker = multitasker};

  std::string row(int y) const { return RowTrimmed(console.screen(), y); }
  std::uint8_t attr(int x, int y) const { return console.screen().at(x, y).attr; }
  std::string dump() const { return ScreenDump(console.screen()); }
};

}  // namespace tincta::testing_rig
