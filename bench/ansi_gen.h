// A seeded generator of ANSI art as dense as it comes: every cell its own SGR sequence,
// a cursor move now and then (forward, back, up, down, to a position, saved and
// restored), rows of 79 cells ending in CR LF. The same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace tincta::bench {

struct AnsiArtOptions {
  std::uint32_t seed = 1;
  long rows = 1000;
};

std::string ansi_art(const AnsiArtOptions& options);

}  // namespace tincta::bench
