// A seeded generator of board text files in the code language the viewer expands:
// plain words mixed with pipe colours, caret colours and MCI codes, CR LF line ends.
// The same seed always gives the same bytes, so runs can be compared.
#pragma once

#include <cstdint>
#include <string>

namespace tincta::bench {

// xorshift32: small, fast and the same on every machine; the generators' one source of
// numbers.
inline std::uint32_t next_random(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

struct CodedFileOptions {
  std::uint32_t seed = 1;
  long lines = 1000;
  bool continuous = false;  // first line holds @#, which switches paging off
  bool mci = true;          // include MCI codes (sample values, not @7/@8/@9)
};

// One line of about 65 bytes (without its line end).
std::string coded_line(std::uint32_t& state, bool mci);
// The whole file.
std::string coded_file(const CodedFileOptions& options);

}  // namespace tincta::bench
