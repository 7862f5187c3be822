// The bundled samples/ICEART.ANS is what its tool writes, and its SAUCE record reads
// back asking for ice colours, for the size of the art before it.
#include <gtest/gtest.h>

#include <string>

#include "shared/sauce.h"
#include "tests/support/source_file.h"
#include "tools/sampleart/ice_art.h"

namespace tincta {
namespace {

TEST(SampleArt, CommittedFileEqualsWhatTheToolWritesAndItsRecordAsksForIceColours) {
  const std::string committed = test_support::source_file("samples/ICEART.ANS");
  EXPECT_EQ(committed, ice_art_file()) << "regenerate samples/ICEART.ANS with tincta_sampleart";
  const std::optional<Sauce> sauce = read_sauce(committed, committed.size());
  ASSERT_TRUE(sauce);
  EXPECT_TRUE(sauce->ice);
  EXPECT_EQ(sauce->spacing, LetterSpacing::k9);
  EXPECT_EQ(sauce->width, 80);
  EXPECT_EQ(sauce->file_size, sauce->data_size);
  EXPECT_EQ(committed.find('\x1a'), sauce->data_size);
}

}  // namespace
}  // namespace tincta
