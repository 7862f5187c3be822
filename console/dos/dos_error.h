// The DOS I/O and run-time error numbers, the nearest one for an errno value, and the
// reason each stands for in the run-time error report.
#pragma once

#include <string>
#include <string_view>

namespace tincta {

// DOS I/O error numbers.
enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kDiskReadError = 100,   // also: read past the end of a file
  kDiskWriteError = 101,  // also: disk full
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kInvalidNumber = 106,
  kDriveNotReady = 152,
};

// The nearest DOS I/O error number for an errno value. An errno that no DOS number
// stands for gives `otherwise`, the run-time error of the operation that failed (100
// for a read, 101 for a write); the one-argument form takes 100.
int dos_error_from_errno(int err);
int dos_error_from_errno(int err, int otherwise);

// The reason an errno value stands for, as a user is told it after a name:
// "permission denied", "no space left on the device".
std::string_view errno_reason(int err);

// The reason text of a run-time error number ("file not found"); empty for a number
// without one.
std::string_view dos_error_reason(int code);
// The whole report line: "Runtime error 2: file not found" (no reason where none is
// known). With a path, the file or directory concerned follows in brackets:
// "Runtime error 3: path not found (C:\BBS\DATA)"; an empty path adds nothing.
std::string run_error_report(int code);
std::string run_error_report(int code, std::string_view path);

}  // namespace tincta
