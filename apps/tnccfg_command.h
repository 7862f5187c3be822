// The configuration program's command line: TNCCFG [OPTION]..., no operands (any is a
// usage error). An option is a row of kConfigOptionTable and a field of ConfigOptions.
#pragma once

#include "apps/notice.h"
#include "apps/options.h"
#include "viewer/viewer_state.h"

namespace tincta {

struct ConfigOptions : StandardOptions {};

inline constexpr Option<ConfigOptions> kConfigOptionTable[] = {
    kHelpOption<ConfigOptions>,
    kVersionOption<ConfigOptions>,
};

// TNCCFG carries the viewer's version: the two are released together.
inline constexpr CommandSyntax<ConfigOptions> kConfigCommand{
    {
        .name = "TNCCFG",
        .version = VIEWVER,
        .summary =
            "Writes TINCTA.CFG, the sample values of the viewer Tincta, in the current\n"
            "directory: asks for the directory of a Quorvane BBS installation, takes the\n"
            "board's details from its data files and lets every value be edited on a\n"
            "one-page menu. Interactive: standard input and output must be a terminal.\n"
            "It takes no arguments besides these options. Menu and exit codes: man TNCCFG.\n",
        .notice = kNotice,
    },
    kConfigOptionTable,
};

}  // namespace tincta
