#include "console/vt/write_failure.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/dos/dos_error.h"
#include "console/program_exit.h"

namespace tincta {
namespace {

// The Ctrl-Break code, which a hang-up ends with.
constexpr int kHangUpExit = 255;
constexpr int kErrorOutput = 2;

}  // namespace

WriteFailureEnd end_for_failed_write(OutputKind output, int err) {
  if (output == OutputKind::kTerminal && (err == EIO || err == EPIPE)) return {kHangUpExit, false};
  return {dos_error_from_errno(err, kDiskWriteError), true};
}

void WriteFailure::fail(int err) {
  failed_ = true;
  end_ = end_for_failed_write(output_, err);
  throw ProgramExit{end_.exit_code};
}

void WriteFailure::report() noexcept {
  if (!failed_ || !end_.report || reported_) return;
  reported_ = true;
  try {
    const std::string line = run_error_report(end_.exit_code) + "\n";
    // Standard error may have failed as well; there is no one left to tell then.
    [[maybe_unused]] const ssize_t n = ::write(kErrorOutput, line.data(), line.size());
  } catch (...) {
  }
}

}  // namespace tincta
