// Saving a file so that no failure loses the previous one: replacement, permissions,
// read-only files, symbolic links, and failing steps that must leave the old file whole
// and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "console/dos/write_file_safely.h"
#include "tests/console/dos/dos_fixture.h"

namespace tincta {
namespace {

using testing::FixedClock;
using testing::make_dos;
using testing::TempTree;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class WriteSafelyTest : public ::testing::Test {
 protected:
  // The names in the tree's root directory, so that a stray temporary file shows.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(tree_.root())) {
      out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  TempTree tree_;
  FixedClock clock_;
  Dos dos_ = make_dos(tree_.root(), clock_);
  const std::string new_ = std::string(617, 'N');
};

using Names = std::vector<std::string>;

TEST_F(WriteSafelyTest, ReplacesFileKeepingItsPermissions) {
  tree_.write("TINCTA.CFG", "old contents, longer than the new ones are going to be....");
  ASSERT_EQ(::chmod(tree_.path("TINCTA.CFG").c_str(), 0640), 0);
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);
  EXPECT_EQ(mode_of(tree_.path("TINCTA.CFG")), 0640u);
  EXPECT_EQ(entries(), Names{"TINCTA.CFG"});
}

TEST_F(WriteSafelyTest, ReplacesLowerCaseFileNamedInUpperCase) {
  tree_.write("tincta.cfg", "old");
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.read("tincta.cfg"), new_);
  EXPECT_EQ(entries(), Names{"tincta.cfg"});
}

TEST_F(WriteSafelyTest, NewFileGetsDefaultModeLessUmask) {
  // umask is process-wide, so it is set in a child only.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::umask(027);
    int err = write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_));
    ::_exit(err == kOk && mode_of(tree_.path("TINCTA.CFG")) == 0640 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);
}

TEST_F(WriteSafelyTest, ReadOnlyFileFailsWithAccessDeniedAndStaysIntact) {
  tree_.write("TINCTA.CFG", "old");
  ASSERT_EQ(::chmod(tree_.path("TINCTA.CFG").c_str(), 0444), 0);
  EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kAccessDenied);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), "old");
  EXPECT_EQ(mode_of(tree_.path("TINCTA.CFG")), 0444u);
  EXPECT_EQ(entries(), Names{"TINCTA.CFG"});
}

TEST_F(WriteSafelyTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  tree_.write("real/target.cfg", "old");
  ASSERT_EQ(::symlink("real/target.cfg", tree_.path("TINCTA.CFG").c_str()), 0);
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  struct stat st;
  ASSERT_EQ(::lstat(tree_.path("TINCTA.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tree_.read("real/target.cfg"), new_);
  EXPECT_EQ(entries(), (Names{"TINCTA.CFG", "real"}));
}

TEST_F(WriteSafelyTest, DanglingSymbolicLinkCreatesItsTarget) {
  tree_.mkdir("real");
  ASSERT_EQ(::symlink(tree_.path("real/target.cfg").c_str(), tree_.path("TINCTA.CFG").c_str()), 0);
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.read("real/target.cfg"), new_);
}

TEST_F(WriteSafelyTest, FailingStepLeavesOldFileAndNoTemporary) {
  const struct {
    const char* what;
    SafeWriteSteps steps;
    int error;
  } cases[] = {
      {"disk full after part of the data",
       {[](int fd, const void* data, std::size_t size) -> ssize_t {
          static_cast<void>(::write(fd, data, size / 2));
          errno = ENOSPC;
          return -1;
        },
        {}},
       kDiskWriteError},
      {"write makes no progress",
       {[](int, const void*, std::size_t) -> ssize_t { return 0; }, {}},
       kDiskWriteError},
      {"flush fails",
       {{},
        [](int) {
          errno = EIO;
          return -1;
        }},
       kDiskWriteError},
  };
  for (const auto& c : cases) {
    tree_.write("TINCTA.CFG", "old");
    EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_), c.steps), c.error) << c.what;
    EXPECT_EQ(tree_.read("TINCTA.CFG"), "old") << c.what;
    EXPECT_EQ(entries(), Names{"TINCTA.CFG"}) << c.what;
  }
}

TEST_F(WriteSafelyTest, TargetThatCannotBeCreatedFailsWithDosError) {
  tree_.mkdir("TINCTA.CFG");
  EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kAccessDenied);
  EXPECT_EQ(write_file_safely(dos_, "NODIR/TINCTA.CFG", bytes_of(new_)), kPathNotFound);
  EXPECT_EQ(write_file_safely(dos_, "1:TINCTA.CFG", bytes_of(new_)), kPathNotFound);
  EXPECT_EQ(entries(), Names{"TINCTA.CFG"});
}

TEST_F(WriteSafelyTest, DirectoryNotWritableLeavesOldFile) {
  // The file itself may be written, its directory may not: the temporary file cannot be
  // made. The superuser may write any directory, so it runs as an ordinary user in a
  // child process.
  constexpr uid_t kNobody = 65534;
  tree_.write("ro/TINCTA.CFG", "old");
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tree_.path("ro").c_str(), 0555), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(tree_.path("ro/TINCTA.CFG").c_str(), kNobody, kNobody), 0);
  }
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    ::_exit(write_file_safely(dos_, "ro/TINCTA.CFG", bytes_of(new_)) == kAccessDenied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree_.read("ro/TINCTA.CFG"), "old");
}

// --- Output written piece by piece ----------------------------------------------------

TEST_F(WriteSafelyTest, PieceByPieceTheOldFileStandsUntilCommitThenKeepsItsPermissions) {
  tree_.write("MENU.PNG", "old picture");
  ASSERT_EQ(::chmod(tree_.path("MENU.PNG").c_str(), 0640), 0);
  SafeReplacement out;
  ASSERT_EQ(out.begin(tree_.path("MENU.PNG")), kOk);
  EXPECT_EQ(std::filesystem::path(out.temporary()).parent_path(), tree_.path());
  for (int i = 0; i < 1000; ++i) std::fputs("new picture ", out.file());
  EXPECT_EQ(tree_.read("MENU.PNG"), "old picture");
  EXPECT_EQ(entries().size(), 2u) << "the temporary file waits beside it";
  ASSERT_EQ(out.commit(), kOk);
  EXPECT_EQ(tree_.read("MENU.PNG").size(), 12000u);
  EXPECT_EQ(mode_of(tree_.path("MENU.PNG")), 0640u);
  EXPECT_EQ(entries(), Names{"MENU.PNG"});
}

TEST_F(WriteSafelyTest, PieceByPieceOutputNotCommittedLeavesNothingBehind) {
  tree_.write("MENU.PNG", "old picture");
  {
    SafeReplacement out;
    ASSERT_EQ(out.begin(tree_.path("MENU.PNG")), kOk);
    std::fputs("half a picture", out.file());
  }
  EXPECT_EQ(tree_.read("MENU.PNG"), "old picture");
  EXPECT_EQ(entries(), Names{"MENU.PNG"});
  SafeReplacement out;
  ASSERT_EQ(out.begin(tree_.path("NEW.PNG")), kOk);
  out.abandon();
  EXPECT_EQ(entries(), Names{"MENU.PNG"});
  EXPECT_EQ(out.commit(), kFileNotOpen);
}

TEST_F(WriteSafelyTest, PieceByPieceRefusesWhatWriteFileSafelyRefuses) {
  tree_.write("RO.PNG", "old");
  ASSERT_EQ(::chmod(tree_.path("RO.PNG").c_str(), 0444), 0);
  tree_.mkdir("DIR.PNG");
  SafeReplacement out;
  EXPECT_EQ(out.begin(tree_.path("RO.PNG")), kAccessDenied);
  EXPECT_EQ(out.begin(tree_.path("DIR.PNG")), kAccessDenied);
  EXPECT_EQ(out.begin(tree_.path("missing/NEW.PNG")), kPathNotFound);
  EXPECT_EQ(out.file(), nullptr);
  EXPECT_EQ(entries(), (Names{"DIR.PNG", "RO.PNG"}));
}

}  // namespace
}  // namespace tincta
