// The little plain I/O the terminal back ends share: writing a whole buffer to a file
// descriptor, and the monotonic clock that times flushes and key sequences.
#pragma once

#include <cstdint>
#include <string_view>

namespace tincta {

// Writes all of `bytes`, waiting while the descriptor is full. False when the other side
// is gone (a terminal that hung up, a closed pipe): the caller stops writing.
bool write_all(int fd, std::string_view bytes);

// Milliseconds of CLOCK_MONOTONIC.
std::int64_t monotonic_ms();

}  // namespace tincta
