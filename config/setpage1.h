// The menu: SETPAGE1 paints the one page of working values (leaving the cursor behind
// the selection prompt) and run_menu is the key loop that edits them until the sysop
// quits. Only the working values and PAGENUM change.
#pragma once

#include "config/setup_state.h"

namespace tincta {

void SETPAGE1(SetupState& state);

// Runs from PAGENUM 1 until PAGENUM is QUIT; the caller then saves.
void run_menu(SetupState& state);

}  // namespace tincta
