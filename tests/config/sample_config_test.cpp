// The bundled sample TINCTA.CFG is what the sample tool writes, and holds the
// configuration program's defaults.
#include <gtest/gtest.h>

#include <vector>

#include "shared/tncrec.h"
#include "tests/config/config_harness.h"
#include "tests/support/files.h"
#include "tools/samplecfg/sample_values.h"

namespace tincta {
namespace {

// Compares the committed sample configuration byte for byte with a fresh encoding of the sample
// values, then checks those values themselves: a few defaults and the length limits of the prompts
// and names.
TEST(SampleConfig, CommittedFileEqualsWhatTheToolWrites) {
  const std::vector<std::uint8_t> committed =
      testing::read_bytes(test_support::source_path("samples/TINCTA.CFG"));
  const auto expected = encode_tinc_rec(record_from_values(sample_values()));
  // Must stop the test on a wrong size, since std::equal is given no end for expected and could
  // read on past it.
  ASSERT_EQ(committed.size(), kTincRecSize);
  EXPECT_TRUE(std::equal(committed.begin(), committed.end(), expected.begin()))
      << "regenerate samples/TINCTA.CFG with tincta_samplecfg";
}

TEST(SampleConfig, HoldsTheDefaultsAndPromptsThatFitTheirFields) {
  const SubstitutionValues v = sample_values();
  EXPECT_EQ(v.MHANDLE, "Sysop");
  EXPECT_EQ(v.MREALNAME, "John Doe");
  EXPECT_EQ(v.MSYSCALNUM, 2365);
  EXPECT_EQ(v.MCONFTAG, '@');
  // The limits are those of the host record fields.
  EXPECT_LE(v.MPAUSE.size(), 80u);
  EXPECT_LE(v.MCONTINUE.size(), 80u);
  EXPECT_LE(v.MBBSNAME.size(), 40u);
  EXPECT_LE(v.MBBSPHONE.size(), 12u);
  EXPECT_LE(v.MSYSOPNAME.size(), 30u);
}

}  // namespace
}  // namespace tincta
