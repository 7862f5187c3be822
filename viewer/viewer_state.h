// The viewer's program-wide data, made by main and handed to every routine: the
// substitution values (with MPAUSEOFF), the paging counter, the multitasker, the DOS
// services (and through them the clock), and the mode the file is shown in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "multitask/mulaware.h"
#include "shared/tncrec.h"

namespace tincta {

inline constexpr std::string_view VIEWVER = "1.0";

struct ViewerState {
  Dos& dos;
  Multitasker& multitasker;
  SubstitutionValues values{};
  bool TASKING = false;
  std::int32_t PCOUNT = 0;
  std::string PAT{};  // where TINCTA.CFG was found
  // A line shown held an escape sequence's introducer (ESC [), which shows as glyphs
  // here: the file is ANSI art or holds ANSI colours.
  bool holds_escapes = false;
  // Escape sequences act as an ANSI driver has them act (the console interprets them);
  // lines are then read whole, however long, and a code never takes an ESC.
  bool ansi = false;
  // The file becomes one tall picture of the screen (a PNG, a web page, the screen as
  // text): no banner, status line or prompts and no paging; @7 starts a fresh screen,
  // @8 and @9 do nothing.
  bool picture = false;
};

}  // namespace tincta
