// Temporary files that a signal from outside (SIGINT, SIGTERM, SIGHUP) must not leave
// behind: while a RemovedOnSignal lives, such a signal removes its file and then ends the
// program as it would have. The paths are what the handler must reach, so they are kept
// process-wide, in a few fixed slots.
#pragma once

#include <string>

namespace tincta {

class RemovedOnSignal {
 public:
  // Without a free slot (more than a few at once) the file is not covered.
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace tincta
