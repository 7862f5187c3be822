// Test helpers for the DOS services: a temporary directory tree removed at the end, a
// fixed clock, and a Dos object rooted in the tree.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_dir.h"

namespace tincta::testing {

using test_support::FixedClock;

using TempTree = test_support::TempDir;

inline Dos make_dos(const std::string& cwd, Clock& clock) {
  return Dos(cwd, {}, {}, clock);
}

}  // namespace tincta::testing
