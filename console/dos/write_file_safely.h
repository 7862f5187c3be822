// Replacing a file safely. The second form takes its writing and flushing steps from the
// caller, so that a test can make a step fail (a full disk, a failing flush) on any machine and
// check that the old file is left whole and nothing stray is left behind. SafeReplacement
// does the same for output written piece by piece, more than is to be held in memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/dos/dos.h"

namespace tincta {

// The file that a path finally names, as the directory that holds it (open) and its name
// there: the path is followed a component at a time, each link read by hand, so that the
// directory is the one checked whatever is renamed meanwhile. A link that lies in a
// sticky directory that everyone may write to is followed only when it belongs to the
// user or to the directory's owner (the kernel's rule for such links), and a link that
// names the file itself only when it belongs to the user or the superuser; the others
// give 5, access denied. A dangling link names the file it would point to.
class ResolvedTarget {
 public:
  ResolvedTarget() = default;
  ~ResolvedTarget() { close(); }
  ResolvedTarget(const ResolvedTarget&) = delete;
  ResolvedTarget& operator=(const ResolvedTarget&) = delete;

  // 0, or a DOS error number (3 for a missing directory, 5 for a directory or a refused
  // link).
  int resolve(const std::string& host_path);
  int dir_fd() const { return dir_fd_; }
  const std::string& name() const { return name_; }
  void close();

 private:
  int dir_fd_ = -1;
  std::string name_;
};

// Writes `bytes` as the file `name` so that a failure leaves any previous file whole:
// a temporary file in the same directory, flushed, renamed over the old one, the
// directory flushed where it can be. Keeps an existing file's permissions, replaces a
// symbolic link's target (not the link), and fails with 5 where the existing file may
// not be written or a link is refused (ResolvedTarget). Stale temporary files of earlier
// saves of that file are cleared first (save_temporaries.h).
int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes);

struct SafeWriteSteps {
  // Like write(2) and fsync(2), errno set on failure; empty means the system call.
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;
};

int write_file_safely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes,
                      const SafeWriteSteps& steps);

// A file of the host (a path as the host names it, no DOS mapping) replaced by what is
// written to file() between begin() and commit(), with the guarantees of
// write_file_safely. Destroyed or abandoned before commit() it removes its temporary file
// and leaves the target as it was. begin() and commit() give DOS error numbers.
class SafeReplacement {
 public:
  SafeReplacement() = default;
  ~SafeReplacement() { abandon(); }
  SafeReplacement(const SafeReplacement&) = delete;
  SafeReplacement& operator=(const SafeReplacement&) = delete;

  int begin(const std::string& target);
  std::FILE* file() const { return file_; }
  // Where the output waits until commit(): beside the target, named after it, in the
  // directory open as directory_fd().
  const std::string& temporary_name() const { return temp_; }
  int directory_fd() const { return target_.dir_fd(); }
  int commit();
  void abandon();
  // The errno of a failed commit(), for the reason told ("no space left on the device").
  int system_error() const { return error_; }

 private:
  ResolvedTarget target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

}  // namespace tincta
