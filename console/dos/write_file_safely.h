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

// Writes `bytes` as the file `name` so that a failure leaves any previous file whole:
// a temporary file in the same directory, flushed, renamed over the old one, the
// directory flushed. Keeps an existing file's permissions, replaces a symbolic link's
// target (not the link), and fails with 5 where the existing file may not be written or
// a link on the way belongs to another user than the one saving or the superuser. Stale
// temporary files of earlier saves of that file are cleared first (save_temporaries.h).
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

  int begin(std::string target);
  std::FILE* file() const { return file_; }
  // Where the output waits until commit(): beside the target, named after it.
  const std::string& temporary() const { return temp_; }
  int commit();
  void abandon();

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

}  // namespace tincta
