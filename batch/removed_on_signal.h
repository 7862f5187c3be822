// Temporary files that no signal ending the program may leave behind: while a
// RemovedOnSignal lives, every signal that ends the process (from outside, as SIGINT,
// SIGTERM or SIGQUIT, or its own fault, as SIGSEGV, SIGABRT or a file-size limit's
// SIGXFSZ) removes its file and then ends the program as it would have. The files are
// what the handler must reach, so they are kept process-wide, in a few fixed slots.
#pragma once

#include <string>

namespace tincta {

class RemovedOnSignal {
 public:
  // The file `name` in the directory open as `dir_fd` (the descriptor is duplicated), or
  // a path. Files may be covered from several threads at once, up to kSlots of them: a
  // batch keeps within that (file_batch.h); beyond it one waits for a slot to come free.
  RemovedOnSignal(int dir_fd, const std::string& name);
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();

  static constexpr int kSlots = 128;
  // The most files covered at once since the program started (for the tests).
  static int most_covered();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace tincta
