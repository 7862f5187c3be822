// The viewer's program state for one run on a command line of its own: the DOS services
// (and through them the clock), the multitasker a POSIX host has (none), the state over
// them. Runs side by side (a batch of pictures) each have their own.
#pragma once

#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "viewer/viewer_state.h"

namespace tincta {

struct ViewerWorld {
  ViewerWorld(std::vector<std::string> args, Clock& clock)
      : dos(Dos::from_process(std::move(args), clock)) {}
  ViewerWorld(const ViewerWorld&) = delete;
  ViewerWorld& operator=(const ViewerWorld&) = delete;

  Dos dos;
  PlainDosInterrupts interrupts;
  Multitasker multitasker{interrupts};
  ViewerState state{.dos = dos, .multitasker = multitasker};
};

}  // namespace tincta
