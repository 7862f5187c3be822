// tincta_gencoded LINES SEED [continuous|art]: writes a generated coded file to standard
// output, or with `art` LINES rows of generated ANSI art (ansi_gen.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ansi_gen.h"
#include "bench/coded_gen.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tincta_gencoded LINES SEED [continuous|art]\n");
    return 2;
  }
  const long lines = std::strtol(argv[1], nullptr, 10);
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const std::string mode = argc > 3 ? argv[3] : "";
  std::string file;
  if (mode == "art") {
    file = tincta::bench::ansi_art({.seed = seed, .rows = lines});
  } else {
    tincta::bench::CodedFileOptions options;
    options.lines = lines;
    options.seed = seed;
    options.continuous = mode == "continuous";
    file = tincta::bench::coded_file(options);
  }
  return std::fwrite(file.data(), 1, file.size(), stdout) == file.size() ? 0 : 1;
}
