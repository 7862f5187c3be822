// tincta_gencoded LINES SEED [continuous|art] [--files N DIR]: writes a generated coded
// file to standard output, or with `art` LINES rows of generated ANSI art (ansi_gen.h).
// With --files, N such files go into the directory DIR instead (which must exist), named
// F00001.ASC and on (.ANS for art), seeded SEED, SEED+1 and on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ansi_gen.h"
#include "bench/coded_gen.h"

namespace {

std::string generate(long lines, std::uint32_t seed, const std::string& mode) {
  if (mode == "art") return tincta::bench::ansi_art({.seed = seed, .rows = lines});
  tincta::bench::CodedFileOptions options;
  options.lines = lines;
  options.seed = seed;
  options.continuous = mode == "continuous";
  return tincta::bench::coded_file(options);
}

bool write_file(std::FILE* out, const std::string& file) {
  return std::fwrite(file.data(), 1, file.size(), out) == file.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tincta_gencoded LINES SEED [continuous|art] [--files N DIR]\n");
    return 2;
  }
  const long lines = std::strtol(argv[1], nullptr, 10);
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  int next = 3;
  std::string mode;
  if (next < argc && std::strcmp(argv[next], "--files") != 0) mode = argv[next++];
  if (next == argc) return write_file(stdout, generate(lines, seed, mode)) ? 0 : 1;
  if (argc - next != 3 || std::strcmp(argv[next], "--files") != 0) {
    std::fprintf(stderr, "usage: tincta_gencoded LINES SEED [continuous|art] [--files N DIR]\n");
    return 2;
  }
  const long count = std::strtol(argv[next + 1], nullptr, 10);
  const std::string dir = argv[next + 2];
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%05ld.%s", i + 1, mode == "art" ? "ANS" : "ASC");
    const std::string path = dir + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written =
        out != nullptr &&
        write_file(out, generate(lines, seed + static_cast<std::uint32_t>(i), mode)) &&
        std::fclose(out) == 0;
    if (!written) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
