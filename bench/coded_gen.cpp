#include "bench/coded_gen.h"

#include <array>
#include <string_view>

namespace tincta::bench {
namespace {

constexpr std::array<std::string_view, 24> kWords = {
    "the",     "board", "files",   "message", "upload",   "scan", "callers", "door",
    "game",    "sysop", "network", "echo",    "area",     "new",  "read",    "post",
    "welcome", "node",  "ratio",   "time",    "bulletin", "menu", "chat",    "download"};
constexpr std::array<std::string_view, 10> kMci = {"@A", "@B", "@W", "@X", "@c",
                                                   "@L", "@P", "@2", "@h", "@a"};

}  // namespace

std::string coded_line(std::uint32_t& state, bool mci) {
  std::string line;
  line.reserve(96);
  while (line.size() < 60) {
    const std::uint32_t r = next_random(state);
    switch (r % 8) {
      case 0:
      case 1: {
        const unsigned n = (r >> 8) % 23;  // |00 to |22
        line += '|';
        line += static_cast<char>('0' + n / 10);
        line += static_cast<char>('0' + n % 10);
        break;
      }
      case 2:
        line += '^';
        line += static_cast<char>('0' + (r >> 8) % 10);
        break;
      case 3:
        if (mci) {
          line += kMci[(r >> 8) % kMci.size()];
          break;
        }
        [[fallthrough]];
      default:
        line += kWords[(r >> 8) % kWords.size()];
        line += ' ';
        break;
    }
  }
  return line;
}

std::string coded_file(const CodedFileOptions& options) {
  std::uint32_t state = options.seed ? options.seed : 1;
  std::string out;
  out.reserve(static_cast<std::size_t>(options.lines) * 70);
  for (long i = 0; i < options.lines; ++i) {
    if (i == 0 && options.continuous) out += "@#";
    out += coded_line(state, options.mci);
    out += "\r\n";
  }
  return out;
}

}  // namespace tincta::bench
