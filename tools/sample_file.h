// The main of a tool that writes one bundled sample file: TOOL OUT writes `bytes` to OUT.
#pragma once

#include <cstdio>
#include <string_view>

namespace tincta {

inline int write_sample_file(int argc, char** argv, const char* tool, std::string_view bytes) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT\n", tool);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace tincta
