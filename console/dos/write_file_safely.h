// Replacing a file safely. The second form takes its writing and flushing steps from the
// caller, so that a test can make a step fail (a full disk, a failing flush) on any machine and
// check that the old file is left whole and nothing stray is left behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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

}  // namespace tincta
