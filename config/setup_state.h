// The configuration program's program-wide state, kept by SETUP for the whole run and
// passed by reference to the menu and the pickers: the working values that become
// TINCTA.CFG, the three directories and the menu state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/dos/record_file.h"
#include "console/dos/write_file_safely.h"
#include "shared/errorhandler.h"
#include "shared/tncrec.h"

namespace tincta {

class Console;
class Dos;

struct SetupState {
  // The menu state that ends the menu and leads to saving.
  static constexpr std::int16_t QUIT = 500;

  SetupState(Console& console_in, Dos& dos_in) : console(console_in), dos(dos_in) {}

  Console& console;
  Dos& dos;  // the current directory is the Dos object's own

  SubstitutionValues values;  // the working values; MFNAME, MLNAME, MPAUSEOFF unused
  // Host paths, whole: a cut path would name another directory.
  std::string ORIGPATH;   // the starting directory, where TINCTA.CFG is saved
  std::string BBSPATH;    // the host directory as typed, less one closing backslash
  std::string DDATAPATH;  // the host's data directory, once found
  std::int16_t PAGENUM = 1;
  // Why a host file that the error reporter called not found could not be used,
  // "NAME: reason", said on standard error once the terminal is given back; empty for none.
  std::string reason;
  // How TINCTA.CFG reaches the disk; empty steps are the system calls.
  SafeWriteSteps write_steps;
};

// Keeps why the host file `name` could not be used (`open_error`: how its opening went),
// unless it is simply missing, which the error reporter's message says already.
inline void note_reason(SetupState& state, std::string_view name, const RecordFile& file,
                        int open_error) {
  state.reason = not_found_reason(name, open_error, file.reason());
}

}  // namespace tincta
