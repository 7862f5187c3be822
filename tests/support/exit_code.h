// How (and whether) a block of code ended the program: the exit code of the ProgramExit
// it threw, or nullopt when it returned.
#pragma once

#include <optional>

#include "console/program_exit.h"

namespace tincta::test_support {

template <class F>
std::optional<int> exit_code_of(F&& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return std::nullopt;
}

}  // namespace tincta::test_support
