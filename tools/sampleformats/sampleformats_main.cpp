// tincta_sampleformats DIR: writes a file of each binary format and feature into DIR (the
// fixtures the loaders' tests read, and the seeds of their fuzz targets).
#include <cstdio>
#include <string>

#include "tools/sample_file.h"
#include "tools/sampleformats/format_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tincta_sampleformats DIR\n");
    return 2;
  }
  for (const tincta::fixtures::Fixture& f : tincta::fixtures::all_fixtures()) {
    std::string path = std::string(argv[1]) + "/" + f.name;
    char* args[] = {argv[0], path.data()};
    if (const int rc = tincta::write_sample_file(2, args, "tincta_sampleformats", f.bytes); rc != 0)
      return rc;
  }
  return 0;
}
