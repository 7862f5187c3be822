// The sample values the viewer falls back on, outside its own start-up, when no TINCTA.CFG
// is found: those of the bundled sample TINCTA.CFG (samples/TINCTA.CFG), built in.
#pragma once

#include "shared/tncrec.h"

namespace tincta {

TINCTAREC sample_config_record();

}  // namespace tincta
