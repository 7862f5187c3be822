// What the check and --sauce write, kept in two strings for a test to compare.
#pragma once

#include <string>
#include <string_view>

#include "check/check_command.h"

namespace tincta::testing_rig {

struct Captured : CheckOutput {
  std::string out_text;
  std::string err_text;
  void out(std::string_view text) override { out_text += text; }
  void err(std::string_view text) override { err_text += text; }
};

}  // namespace tincta::testing_rig
