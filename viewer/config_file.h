// TINCTA.CFG found and read as the viewer finds it: the one named (--config, TINCTA_CFG),
// else the current directory first, then each directory of PATH in order; the first
// record of the first one found. Outside the viewer's own start-up a run may take the
// built-in sample values when none is found.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "shared/tncrec.h"

namespace tincta {

inline constexpr std::string_view kConfigName = "TINCTA.CFG";

// Whether the last name of `path` ('/' between names) is TINCTA.CFG, in any case: in a
// folder of display files it holds sample values, not text to show.
bool is_config_file_name(std::string_view path);

// Where a run's TINCTA.CFG comes from.
struct ConfigSource {
  std::string named;              // a file named by the user; empty: the search
  bool sample_when_none = false;  // none found: the built-in sample values
  // Set once an MCI code showed one of the built-in sample values; shared by the runs of
  // one command, so that it is said once. May be null.
  std::atomic<bool>* sample_shown = nullptr;
};

struct ConfigFile {
  // kSample: none was found, and the record is the built-in sample values.
  enum class Status { kRead, kNotFound, kNotOpenable, kReadError, kSample };
  Status status = Status::kNotFound;
  int error = 0;       // kReadError: the DOS error number (100 for a file too short)
  std::string path;    // where it was found; empty when it was not
  std::string reason;  // kNotOpenable, kReadError: why, as the user is told it
  TINCTAREC record{};
};

ConfigFile read_config_file(const Dos& dos, const ConfigSource& source = {});

// Where the TINCTA.CFG of `source` is, as the DOS services name it; empty when there is
// none to read.
std::string config_path(const Dos& dos, const ConfigSource& source);

// The line said on standard error after a run whose MCI codes showed the built-in values.
inline constexpr std::string_view kSampleValuesNote =
    "Tincta: no TINCTA.CFG, so MCI codes show the built-in sample values (--config)\n";

}  // namespace tincta
