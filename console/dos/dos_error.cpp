#include "console/dos/dos_error.h"

#include <array>
#include <cerrno>

namespace tincta {
namespace {

struct ErrnoRow {
  int err;
  int dos;
};

// errno values that have a DOS number of their own; the rest take the failing
// operation's run-time error. A pipe whose reader went away is a handle that leads
// nowhere any more, as a closed one does.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, kFileNotFound},   {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},    {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},   {EPERM, kAccessDenied},      {EROFS, kAccessDenied},
    {EISDIR, kAccessDenied},   {ETXTBSY, kAccessDenied},    {EBUSY, kAccessDenied},
    {EEXIST, kAccessDenied},   {ENOTEMPTY, kAccessDenied},  {EBADF, kInvalidHandle},
    {ENXIO, kDriveNotReady},   {ENODEV, kDriveNotReady},    {ENOMEDIUM, kDriveNotReady},
    {ENOSPC, kDiskWriteError}, {EDQUOT, kDiskWriteError},   {EFBIG, kDiskWriteError},
    {EPIPE, kInvalidHandle},
};

struct ErrorReason {
  int code;
  std::string_view reason;
};

constexpr std::array<ErrorReason, 12> kErrorReasons{{
    {kFileNotFound, "file not found"},
    {kPathNotFound, "path not found"},
    {kTooManyOpenFiles, "too many open files"},
    {kAccessDenied, "file access denied"},
    {kInvalidHandle, "invalid file handle"},
    {kInvalidDrive, "invalid drive number"},
    {kDiskReadError, "disk read error"},
    {kDiskWriteError, "disk write error"},
    {kFileNotAssigned, "file not assigned"},
    {kFileNotOpen, "file not open"},
    {kInvalidNumber, "invalid numeric format"},
    {kDriveNotReady, "drive not ready"},
}};

}  // namespace

int dos_error_from_errno(int err) {
  return dos_error_from_errno(err, kDiskReadError);
}

int dos_error_from_errno(int err, int otherwise) {
  if (err == 0) return kOk;
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.err == err) return row.dos;
  }
  return otherwise;
}

std::string_view dos_error_reason(int code) {
  for (const ErrorReason& row : kErrorReasons) {
    if (row.code == code) return row.reason;
  }
  return {};
}

std::string run_error_report(int code) {
  std::string report = "Runtime error " + std::to_string(code);
  const std::string_view reason = dos_error_reason(code);
  if (!reason.empty()) {
    report += ": ";
    report += reason;
  }
  return report;
}

std::string run_error_report(int code, std::string_view path) {
  std::string report = run_error_report(code);
  if (!path.empty()) {
    report += " (";
    report += path;
    report += ')';
  }
  return report;
}

}  // namespace tincta
