// SETUP, the configuration program's main routine: defaults, title screen, welcome,
// the host directory, the host's own values, the menu, and saving TINCTA.CFG in the
// starting directory. It never returns: it ends the program by throwing ProgramExit
// (0 once saved, 1 or 2 for a missing host directory or file, an I/O error number
// otherwise).
#pragma once

#include "config/setup_state.h"

namespace tincta {

[[noreturn]] void SETUP(SetupState& state);

// The defaults table: every working value but those the host's files and the disk give
// (board name, phone and sysop, the two prompts, FREEK), which stay empty or 0.
SubstitutionValues default_values();
// Every working value to its default; FREEK is the free space measured now.
void set_defaults(SubstitutionValues& values, const Dos& dos);

}  // namespace tincta
