// The committed sample host installation is exactly what its generator writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/config/config_harness.h"
#include "tests/support/files.h"
#include "tools/samplehost/sample_host.h"

namespace tincta::testing {
namespace {

namespace fs = std::filesystem;

// Checks the sample host from two sides: the committed files must equal the generator's output in
// names and bytes, and a tree freshly written to a temporary directory must decode and carry the
// configuration program through a whole run. Each test reads the committed tree or writes its own,
// so they do not depend on each other.
TEST(SampleHost, CommittedFilesEqualTheGeneratorsOutput) {
  const fs::path committed = test_support::source_path("samples/host");
  std::set<std::string> expected;
  for (const SampleFile& file : sample_host_files()) {
    SCOPED_TRACE(file.path);
    expected.insert(file.path);
    EXPECT_EQ(read_bytes(committed / file.path), file.bytes)
        << "regenerate with: tincta_samplehost samples/host";
  }
  // The loop above finds missing or changed files; comparing the sets also finds files that the
  // generator does not write.
  std::set<std::string> present;
  for (const auto& entry : fs::recursive_directory_iterator(committed))
    if (entry.is_regular_file()) present.insert(fs::relative(entry.path(), committed).string());
  EXPECT_EQ(present, expected);
}

TEST(SampleHost, GeneratorWritesATreeTheProgramReads) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(write_sample_host(dir.path().string(), error)) << error;
  const auto general = read_bytes(dir.path() / "BBS" / "QUORVANE.DAT");
  ASSERT_EQ(general.size(), kGeneralRecSize);
  EXPECT_EQ(
      decode_general_rec(std::span<const std::uint8_t>(general).first<kGeneralRecSize>()).DATAPATH,
      "C:\\BBS\\DATA\\");
  EXPECT_EQ(fs::file_size(dir.path() / "BBS" / "DATA" / "MBASES.DAT"), 30 * kBoardRecSize);
}

TEST(SampleHost, TheProgramRunsOnIt) {
  ConfigHarness h;
  std::string error;
  ASSERT_TRUE(write_sample_host(h.root().string(), error)) << error;
  // BBS names the host directory, H and J open the two pickers, and Q ends the menu. The space
  // after H answers the pause that the 30 bases cause.
  h.keys(" BBS\rH 3\rJg\rQ");
  ASSERT_EQ(h.run_setup(), 0) << h.dump();
  const SubstitutionValues& values = h.state().values;
  EXPECT_EQ(values.MBBSNAME, "The Copper Kettle BBS");
  EXPECT_EQ(values.MPAUSE, "^4[^5Pause^4] |11Press a key|07");
  EXPECT_EQ(values.MMSGBASNAME, "New Callers");
  EXPECT_EQ(values.MCONFTAG, 'G');
  EXPECT_EQ(values.MCONFNAM, "Games Lounge");
  EXPECT_EQ(fs::file_size(h.at("TINCTA.CFG")), kTincRecSize);
}

}  // namespace
}  // namespace tincta::testing
