// What the bytes a program sent to its terminal say, beyond what the screen shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tincta::e2e {

// The erases (EL, ED, ECH) and scrolls by n (SU, SD) sent while a background colour was
// set: a terminal without bce shows its own background there, not that colour.
std::vector<std::string> erases_in_colour(std::string_view bytes);

}  // namespace tincta::e2e
