// TINCTA.CFG found and read as the viewer finds it: the current directory first, then
// each directory of PATH in order; the first record of the first one found.
#pragma once

#include <string>

#include "console/dos/dos.h"
#include "shared/tncrec.h"

namespace tincta {

inline constexpr std::string_view kConfigName = "TINCTA.CFG";

struct ConfigFile {
  enum class Status { kRead, kNotFound, kNotOpenable, kReadError };
  Status status = Status::kNotFound;
  int error = 0;       // kReadError: the DOS error number (100 for a file too short)
  std::string path;    // where it was found; empty when it was not
  std::string reason;  // kNotOpenable, kReadError: why, as the user is told it
  TINCTAREC record{};
};

ConfigFile read_config_file(const Dos& dos);

}  // namespace tincta
