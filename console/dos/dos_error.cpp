#include "console/dos/dos_error.h"

#include <array>
#include <cerrno>
#include <cstring>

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

// Our own words rather than strerror's: the same in every locale, and in the lower case
// of a reason that follows a name. An errno not listed here takes strerror's text.
constexpr ErrorReason kErrnoReasons[] = {
    {ENOENT, "no such file or directory"},
    {ENOTDIR, "not a directory"},
    {EACCES, "permission denied"},
    {EPERM, "operation not permitted"},
    {EISDIR, "is a directory"},
    {ELOOP, "too many levels of symbolic links"},
    {ENAMETOOLONG, "file name too long"},
    {ENOSPC, "no space left on the device"},
    {EDQUOT, "disk quota exceeded"},
    {EROFS, "read-only file system"},
    {EFBIG, "file too large"},
    {EIO, "input/output error"},
    {EMFILE, "too many open files"},
    {ENFILE, "too many open files in the system"},
    {ENXIO, "no such device or address"},
    {ENODEV, "no such device"},
    {EBUSY, "device or resource busy"},
    {ETXTBSY, "text file busy"},
    {EPIPE, "broken pipe"},
    {EAGAIN, "would block"},
};

}  // namespace

std::string_view errno_reason(int err) {
  for (const ErrorReason& row : kErrnoReasons) {
    if (row.code == err) return row.reason;
  }
  return std::strerror(err);
}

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
