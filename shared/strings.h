// Small string helpers shared by both programs.
#pragma once

#include <string>

namespace tincta {

// The first LEN characters of S when S is longer; S whole otherwise (LEN compared as a
// signed number, so a negative LEN gives the empty string).
std::string CHOP(const std::string& S, int LEN);

}  // namespace tincta
