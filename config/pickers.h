// The menu's pickers: the message base (H), the file base (I) and the conference (J),
// each chosen from the host's own list in its data directory. `typed` is the key as the
// sysop typed it, echoed first. Each returns with the starting directory current again;
// the menu repaints.
#pragma once

#include <cstdint>

#include "config/setup_state.h"

namespace tincta {

void pick_message_base(SetupState& state, std::uint8_t typed);
void pick_file_base(SetupState& state, std::uint8_t typed);
void pick_conference(SetupState& state, std::uint8_t typed);

}  // namespace tincta
