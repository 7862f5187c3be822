// The little plain I/O the terminal back ends share: writing a whole buffer to a file
// descriptor, the monotonic clock that times flushes and key sequences, and the standard
// descriptors held at start-up.
#pragma once

#include <cstdint>
#include <string_view>

namespace tincta {

// Writes all of `bytes`, waiting while the descriptor is full. 0 when everything went
// out, else the errno of the write that failed (the caller stops writing).
int write_all(int fd, std::string_view bytes);

// Milliseconds of CLOCK_MONOTONIC.
std::int64_t monotonic_ms();

// A standard descriptor (0, 1, 2) closed when the program started is held by /dev/null
// opened for the other direction only: using it still fails with EBADF, as on the closed
// one, and no file the program opens later takes its number (and standard output's
// bytes with it). Called first thing by the programs' mains.
void hold_standard_descriptors();

}  // namespace tincta
