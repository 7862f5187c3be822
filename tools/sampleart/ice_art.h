// samples/ICEART.ANS: a small piece of ANSI art drawn on bright backgrounds (the blink
// bit with ice colours), ending in a Ctrl-Z and a SAUCE record that sets the ice flag.
#pragma once

#include <string>

#include "shared/sauce.h"

namespace tincta {

// The record the file ends with (its data size filled in by ice_art_file).
Sauce ice_art_record();
// The whole file.
std::string ice_art_file();

}  // namespace tincta
