// What the viewer's end-to-end tests share: its status line, the continue prompt of
// their TINCTA.CFG, numbered lines to page through, and a run of the viewer in a scratch
// directory.
#pragma once

#include <string>
#include <vector>

#include "shared/tncrec.h"
#include "tests/e2e/pty_harness.h"
#include "tests/e2e_programs/program_fixture.h"

namespace tincta::e2e {

constexpr int kStatusRow = 24;  // 0-based: the bottom row of 25
inline const std::string kStatusText = "Tincta V1.0  Mul-Tsk : None";

// The continue prompt of the tests' TINCTA.CFG, and what it shows without its codes.
inline const std::string kPrompt = "|11More |03(|15Y|03/|15n|03/|15c|03)|11? |07";
inline const std::string kPromptShown = "More (Y/n/c)?";

// The sample values with the handle "Sysop" and the continue prompt kPrompt.
SubstitutionValues viewer_values();

// "Line 07" for 7.
std::string line_name(int n);
// Lines "Line 01" to "Line NN", CR LF ended.
std::string numbered_lines(int count);

// A viewer run in a scratch directory holding TINCTA.CFG (of viewer_values()) and the
// file to show, SHOW.ASC.
struct ViewerRun {
  ScratchDir dir;

  explicit ViewerRun(const std::string& file_to_show);

  // Tincta with `args`, in the scratch directory, on the harness's default terminal.
  ProgramSpec spec(std::vector<std::string> args = {"SHOW.ASC"}) const;
};

}  // namespace tincta::e2e
