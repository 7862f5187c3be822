// How a file operation ended, as the file and picture operations hand it on: the DOS
// error number a program's run-time error report would give, and the reason in words as a
// user is told it after a name ("no space left on the device"), taken at the call that
// failed so that no later call's errno can stand in for it.
#pragma once

#include <string>
#include <utility>

#include "console/dos/dos_error.h"

namespace tincta {

struct FileResult {
  int error = kOk;
  std::string reason;  // empty when all went well

  bool ok() const { return error == kOk; }

  // The DOS error `error`, its reason the report's words (or "DOS error N").
  static FileResult dos(int error);
  // The errno `err` of the call that just failed: its nearest DOS error (or
  // `otherwise`), and its reason.
  static FileResult from_errno(int err, int otherwise = kDiskReadError);
  // A failure told in the caller's words.
  static FileResult failed(int error, std::string reason) { return {error, std::move(reason)}; }
};

}  // namespace tincta
