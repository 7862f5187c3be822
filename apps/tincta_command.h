// The viewer's command line: Tincta [OPTION]... FILE.ASC. An option is a row of
// kViewerOptionTable and a field of ViewerOptions.
#pragma once

#include "apps/options.h"
#include "viewer/viewer_state.h"

namespace tincta {

struct ViewerOptions : StandardOptions {
  bool ansi = false;
  bool check = false;
};

inline constexpr Option<ViewerOptions> kViewerOptionTable[] = {
    kHelpOption<ViewerOptions>,
    kVersionOption<ViewerOptions>,
    {"ansi", 'a', {}, "escape sequences act, as on a caller's ANSI terminal", &ViewerOptions::ansi},
    {"check",
     0,
     {},
     "report what each FILE (or directory) holds that shows wrongly",
     &ViewerOptions::check},
};

inline constexpr CommandSyntax<ViewerOptions> kViewerCommand{
    {
        .name = "Tincta",
        .version = VIEWVER,
        .operands = "FILE.ASC",
        .summary =
            "Shows a Quorvane BBS text file as a caller sees it: pipe and caret colour codes\n"
            "become colours, MCI codes the sample values of TINCTA.CFG (from the current\n"
            "directory, or else the first directory of PATH that holds one). Output that\n"
            "is not a terminal gets the file as a plain stream of SGR colours and text.\n"
            "Codes, keys and exit codes: man Tincta.\n",
    },
    kViewerOptionTable,
};

}  // namespace tincta
