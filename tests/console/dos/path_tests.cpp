// Paths in DOS and host form, the current directory and FSearch, on a temporary tree
// laid out like a DOS emulator's drive folder with lower-case names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "tests/console/dos/dos_fixture.h"

namespace tincta {
namespace {

using testing::FixedClock;
using testing::make_dos;
using testing::TempTree;

// <root>/dosc stands for drive C:, holding bbs/ with quorvane.dat and data/string.dat;
// <root>/work lies outside it. A second bbs/ directly under <root> lets a test show that
// the nearest ancestor wins.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    tree_.write("dosc/bbs/quorvane.dat", "q");
    tree_.write("dosc/bbs/data/string.dat", "s");
    tree_.write("dosc/bbs/MIXED.TXT", "upper");
    tree_.write("dosc/bbs/Mixed.txt", "mixed");
    tree_.write("bbs/other.dat", "o");
    tree_.mkdir("work");
  }
  std::string p(std::string_view rel) const { return tree_.path(rel); }

  TempTree tree_;
  FixedClock clock_;
};

struct PathCase {
  const char* path;
  const char* expected;  // relative to the tree's root
};

TEST_F(DosPathTest, HostPathMatchesDosFormsAgainstCurrentDirectory) {
  const PathCase cases[] = {
      {"QUORVANE.DAT", "dosc/bbs/quorvane.dat"},
      {"quorvane.dat", "dosc/bbs/quorvane.dat"},
      {"DATA\\STRING.DAT", "dosc/bbs/data/string.dat"},
      {"Data/String.Dat", "dosc/bbs/data/string.dat"},
      {".\\DATA\\.\\STRING.DAT", "dosc/bbs/data/string.dat"},
      {"..\\BBS\\DATA", "dosc/bbs/data"},
      {"C:\\BBS\\DATA\\STRING.DAT", "dosc/bbs/data/string.dat"},
      {"c:/bbs/data/", "dosc/bbs/data"},
      {"C:\\\\BBS\\\\DATA", "dosc/bbs/data"},
      {"\\BBS\\QUORVANE.DAT", "dosc/bbs/quorvane.dat"},
      {"C:DATA", "dosc/bbs/data"},
      {"C:", "dosc/bbs"},
      // An exact name wins; between names that differ only in case the first in byte
      // order is taken, so the same tree always gives the same file.
      {"Mixed.txt", "dosc/bbs/Mixed.txt"},
      {"mixed.txt", "dosc/bbs/MIXED.TXT"},
      // Names that do not exist yet keep their spelling under the directories that do.
      {"NEW.CFG", "dosc/bbs/NEW.CFG"},
      {"DATA\\NEW.CFG", "dosc/bbs/data/NEW.CFG"},
      {"C:\\BBS\\DATA\\NEW.CFG", "dosc/bbs/data/NEW.CFG"},
  };
  Dos dos = make_dos(p("dosc/bbs"), clock_);
  for (const PathCase& c : cases) {
    EXPECT_EQ(dos.host_path(c.path), p(c.expected)) << c.path;
  }
}

TEST_F(DosPathTest, HostPathTakesAbsoluteHostPathsAsTheyStand) {
  Dos dos = make_dos(p("work"), clock_);
  EXPECT_EQ(dos.host_path(p("dosc/bbs/data")), p("dosc/bbs/data"));
  EXPECT_EQ(dos.host_path(p("DOSC/BBS/DATA")), p("dosc/bbs/data"));
}

TEST_F(DosPathTest, HostNameHoldingBackslashIsTakenAsGiven) {
  tree_.write("work/a\\b.txt", "literal");
  tree_.write("work/a/b.txt", "nested");
  Dos dos = make_dos(p("work"), clock_);
  EXPECT_EQ(dos.host_path("a\\b.txt"), p("work/a\\b.txt"));
  EXPECT_EQ(dos.host_path("a/b.txt"), p("work/a/b.txt"));
}

struct ChDirCase {
  const char* path;
  int error;
  const char* dir_after;  // relative to the tree's root
};

TEST_F(DosPathTest, ChDirFollowsDriveAndPathRules) {
  const ChDirCase cases[] = {
      {"", kOk, "dosc/bbs"},
      {"C:", kOk, "dosc/bbs"},
      {"z:", kOk, "dosc/bbs"},
      {"1:", kInvalidDrive, "dosc/bbs"},
      {"?:\\BBS", kInvalidDrive, "dosc/bbs"},
      {"DATA", kOk, "dosc/bbs/data"},
      {"C:\\BBS\\DATA", kOk, "dosc/bbs/data"},
      {"C:\\BBS\\DATA\\", kOk, "dosc/bbs/data"},
      {"..", kOk, "dosc"},
      {"C:\\NOWHERE", kPathNotFound, "dosc/bbs"},
      {"DATA\\MISSING", kPathNotFound, "dosc/bbs"},
      {"QUORVANE.DAT", kPathNotFound, "dosc/bbs"},
      {"C:\\BBS\\QUORVANE.DAT", kPathNotFound, "dosc/bbs"},
  };
  for (const ChDirCase& c : cases) {
    Dos dos = make_dos(p("dosc/bbs"), clock_);
    EXPECT_EQ(dos.ChDir(c.path), c.error) << c.path;
    EXPECT_EQ(dos.GetDir(), p(c.dir_after)) << c.path;
  }
}

TEST_F(DosPathTest, DriveStandsForNearestAncestorHoldingThePath) {
  Dos dos = make_dos(p("dosc/bbs/data"), clock_);
  // <root>/bbs exists as well, but <root>/dosc is nearer.
  ASSERT_EQ(dos.ChDir("C:\\BBS"), kOk);
  EXPECT_EQ(dos.GetDir(), p("dosc/bbs"));
  // Only <root>/bbs holds OTHER.DAT: the search goes on up past <root>/dosc.
  EXPECT_EQ(dos.host_path("C:\\BBS\\OTHER.DAT"), p("bbs/other.dat"));
}

TEST_F(DosPathTest, DriveRootFoundOnceKeepsItsMeaningElsewhere) {
  Dos dos = make_dos(p("work"), clock_);
  EXPECT_EQ(dos.ChDir("C:\\BBS\\DATA"), kPathNotFound);

  ASSERT_EQ(dos.ChDir(p("dosc/bbs")), kOk);
  ASSERT_EQ(dos.ChDir("C:\\BBS\\DATA"), kOk);
  ASSERT_EQ(dos.ChDir(p("work")), kOk);
  EXPECT_EQ(dos.ChDir("C:\\BBS\\DATA"), kOk);
  EXPECT_EQ(dos.GetDir(), p("dosc/bbs/data"));
}

TEST_F(DosPathTest, ResolveUnderAnchorsDrivePathsAtGivenDirectory) {
  const Dos dos = make_dos(p("work"), clock_);
  EXPECT_EQ(dos.resolve_under("C:\\BBS\\DATA\\", p("dosc/bbs")), p("dosc/bbs/data"));
  EXPECT_EQ(dos.resolve_under("c:/bbs/data", p("dosc/bbs/data")), p("dosc/bbs/data"));
  EXPECT_EQ(dos.resolve_under("C:\\BBS\\NOWHERE", p("dosc/bbs")), "");
  EXPECT_EQ(dos.resolve_under("\\BBS\\NOWHERE", p("dosc/bbs")), "");
  EXPECT_EQ(dos.resolve_under("1:\\BBS", p("dosc/bbs")), "");
  EXPECT_EQ(dos.resolve_under("DATA", p("dosc/bbs")), p("dosc/bbs/data"));
  EXPECT_EQ(dos.GetDir(), p("work"));
}

class FSearchTest : public DosPathTest {
 protected:
  FSearchTest() {
    tree_.write("one/TINCTA.CFG", "1");
    tree_.write("two/tincta.cfg", "2");
    tree_.mkdir("dirs/TINCTA.CFG");
  }
};

struct FSearchCase {
  const char* what;
  std::vector<std::string> list;  // entries, joined with ':'
  std::string expected;
};

TEST_F(FSearchTest, SearchesListInOrderForRegularFiles) {
  const std::string one = p("one"), two = p("two"), dirs = p("dirs");
  const FSearchCase cases[] = {
      {"first directory of the list", {one, two}, one + "/TINCTA.CFG"},
      {"list order decides", {two, one}, two + "/TINCTA.CFG"},
      {"trailing separator kept, none added", {one + "/"}, one + "/TINCTA.CFG"},
      {"empty entries skipped", {"", "", two}, two + "/TINCTA.CFG"},
      {"a directory of that name does not count", {dirs, two}, two + "/TINCTA.CFG"},
      {"not found", {dirs, p("work")}, ""},
      {"empty list", {}, ""},
  };
  const Dos dos = make_dos(p("work"), clock_);
  for (const FSearchCase& c : cases) {
    std::string list;
    for (std::size_t i = 0; i < c.list.size(); ++i) list += (i ? ":" : "") + c.list[i];
    EXPECT_EQ(dos.FSearch("TINCTA.CFG", list), c.expected) << c.what;
  }
}

TEST_F(FSearchTest, CurrentDirectoryComesFirstAndGivesTheNameItself) {
  tree_.write("work/tincta.cfg", "here");
  const Dos dos = make_dos(p("work"), clock_);
  EXPECT_EQ(dos.FSearch("TINCTA.CFG", p("one")), "TINCTA.CFG");
  EXPECT_EQ(dos.FSearch("TINCTA.CFG", ""), "TINCTA.CFG");
}

TEST_F(FSearchTest, DirectoryInCurrentDirectoryDoesNotCount) {
  const Dos dos = make_dos(p("dirs"), clock_);
  EXPECT_EQ(dos.FSearch("TINCTA.CFG", p("one")), p("one") + "/TINCTA.CFG");
}

}  // namespace
}  // namespace tincta
