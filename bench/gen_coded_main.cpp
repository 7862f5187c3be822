// tincta_gencoded LINES SEED [continuous]: writes a generated coded file to standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/coded_gen.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tincta_gencoded LINES SEED [continuous]\n");
    return 2;
  }
  tincta::bench::CodedFileOptions options;
  options.lines = std::strtol(argv[1], nullptr, 10);
  options.seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  options.continuous = argc > 3 && std::string(argv[3]) == "continuous";
  const std::string file = tincta::bench::coded_file(options);
  return std::fwrite(file.data(), 1, file.size(), stdout) == file.size() ? 0 : 1;
}
