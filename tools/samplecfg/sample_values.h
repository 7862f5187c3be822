// The sample values of the bundled TINCTA.CFG: the configuration program's defaults,
// with an invented board, sysop and prompts where those come from the host's files.
#pragma once

#include "shared/tncrec.h"

namespace tincta {

SubstitutionValues sample_values();

}  // namespace tincta
