// tincta_samplecfg OUT: writes the bundled sample TINCTA.CFG to OUT.
#include <cstdio>

#include "shared/tncrec.h"
#include "tools/samplecfg/sample_values.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tincta_samplecfg OUT\n");
    return 2;
  }
  const auto bytes = tincta::encode_tinc_rec(tincta::record_from_values(tincta::sample_values()));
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
