// tincta_samplecfg OUT: writes the bundled sample TINCTA.CFG to OUT.
#include <string_view>

#include "shared/tncrec.h"
#include "tools/sample_file.h"
#include "tools/samplecfg/sample_values.h"

int main(int argc, char** argv) {
  const auto bytes = tincta::encode_tinc_rec(tincta::record_from_values(tincta::sample_values()));
  return tincta::write_sample_file(
      argc, argv, "tincta_samplecfg",
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
