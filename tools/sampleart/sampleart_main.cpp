// tincta_sampleart OUT: writes the bundled samples/ICEART.ANS to OUT.
#include "tools/sample_file.h"
#include "tools/sampleart/ice_art.h"

int main(int argc, char** argv) {
  return tincta::write_sample_file(argc, argv, "tincta_sampleart", tincta::ice_art_file());
}
