// The word the viewer adds on standard error when it found no TINCTA.CFG, after the
// message of code 2: where it looked, and how to get one (TNCCFG, or the example that
// comes with the programs where it is installed).
#pragma once

#include <string>
#include <string_view>

namespace tincta {

// `found` is the path of a TINCTA.CFG that could not be opened, empty when none was
// found; `example` an example TINCTA.CFG that exists, empty when there is none.
std::string config_hint(std::string_view found, std::string_view example);

// The example TINCTA.CFG installed with the programs, when it is there; else empty.
std::string installed_example_config();

}  // namespace tincta
