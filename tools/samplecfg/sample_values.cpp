#include "tools/samplecfg/sample_values.h"

#include "config/setup.h"

namespace tincta {

SubstitutionValues sample_values() {
  SubstitutionValues v = default_values();
  v.MFREEK = 52428800;  // a 50 MB disk with room to spare
  v.MPAUSE = "|11[|15Pause|11] |03Press any key to go on...|07";
  v.MCONTINUE = "|11More |03(|15Y|03/|15n|03/|15c|03)|11? |07";
  v.MBBSNAME = "The Brass Lantern";
  v.MBBSPHONE = "555-014-2400";
  v.MSYSOPNAME = "Wren Talloway";
  return v;
}

}  // namespace tincta
