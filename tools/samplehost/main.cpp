// tincta_samplehost DIR: writes the sample host installation under DIR (the repository
// keeps it in samples/host).
#include <cstdio>
#include <string>

#include "tools/samplehost/sample_host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tincta_samplehost DIR\n", stderr);
    return 2;
  }
  std::string error;
  if (!tincta::write_sample_host(argv[1], error)) {
    std::fprintf(stderr, "tincta_samplehost: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
