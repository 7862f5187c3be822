// Saving a file so that no failure loses the previous one: replacement, permissions,
// read-only files, symbolic links (and links planted by other users), failing steps that
// must leave the old file whole and no temporary file behind, and the temporary files
// of killed saves that the next save clears.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/dos/save_temporaries.h"
#include "console/dos/write_file_safely.h"
#include "tests/console/dos/dos_fixture.h"

namespace tincta {
namespace {

using testing::FixedClock;
using testing::make_dos;
using testing::TempTree;

// The span only points into the string and owns nothing. The string must stay alive and unchanged
// for as long as the span is used, which new_ does for a whole test.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// stat follows symbolic links, so for a link this is the mode of its target. A file that cannot be
// examined gives 0, which matches none of the modes the tests expect.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Two different users, neither of them the superuser. setuid and chown take plain numbers, so no
// accounts with these ids have to exist.
constexpr uid_t kNobody = 65534;
constexpr uid_t kSomeoneElse = 65533;

// Runs `body` in a child process, as the user `uid` unless that is the user already;
// the child's exit status, or -1 when it did not exit.
int run_in_child(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it. Leaving through _exit keeps the child from running the destructors and exit
    // handlers it inherited from the test program.
    if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  // An exit status keeps only the low eight bits, so the result of body must lie between 0 and 255
  // to arrive unchanged.
  return WEXITSTATUS(status);
}

// The id of a process that has ended (and been waited for), so that no process has it.
pid_t ended_process() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  // The wait is needed: until then the ended child remains as a zombie and its id still counts as
  // in use.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// With an error code given, read_symlink does not throw. A link that has vanished, or a file put
// in its place, gives an empty string and so fails the comparison.
std::string link_text(const std::string& path) {
  std::error_code ec;
  return std::filesystem::read_symlink(path, ec).string();
}

// Most tests here save new_ under TINCTA.CFG, then look at three things: the contents, the mode or
// link, and the directory's entries. The entries matter because a save goes through a temporary
// file beside its target, and a leftover would appear there.
class WriteSafelyTest : public ::testing::Test {
 protected:
  TempTree tree_;
  FixedClock clock_;
  Dos dos_ = make_dos(tree_.root(), clock_);
  const std::string new_ = std::string(617, 'N');
};

using Names = std::vector<std::string>;

// What ends up under the name is the temporary file, so the old mode 0640 has to be carried over
// to it before or when it takes the old one's place.
TEST_F(WriteSafelyTest, ReplacesFileKeepingItsPermissions) {
  tree_.write("TINCTA.CFG", "old contents, longer than the new ones are going to be....");
  ASSERT_EQ(::chmod(tree_.path("TINCTA.CFG").c_str(), 0640), 0);
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);
  EXPECT_EQ(mode_of(tree_.path("TINCTA.CFG")), 0640u);
  EXPECT_EQ(tree_.entries(), Names{"TINCTA.CFG"});
}

// The save must find the existing file and keep its spelling. Otherwise the directory would hold
// two files whose names differ only in case.
TEST_F(WriteSafelyTest, ReplacesLowerCaseFileNamedInUpperCase) {
  tree_.write("tincta.cfg", "old");
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.read("tincta.cfg"), new_);
  EXPECT_EQ(tree_.entries(), Names{"tincta.cfg"});
}

TEST_F(WriteSafelyTest, NewFileGetsDefaultModeLessUmask) {
  // umask is process-wide, so it is set in a child only.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::umask(027);
    // The mask 027 takes writing from the group and everything from others, which leaves 0640. The
    // child checks the mode itself and passes on only success or failure.
    int err = write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_));
    ::_exit(err == kOk && mode_of(tree_.path("TINCTA.CFG")) == 0640 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);
}

// Replacing a file by renaming needs write permission on the directory, not on the file. The save
// therefore has to look at the file's own mode, or it would replace a read-only file without
// complaint.
TEST_F(WriteSafelyTest, ReadOnlyFileFailsWithAccessDeniedAndStaysIntact) {
  tree_.write("TINCTA.CFG", "old");
  ASSERT_EQ(::chmod(tree_.path("TINCTA.CFG").c_str(), 0444), 0);
  EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kAccessDenied);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), "old");
  EXPECT_EQ(mode_of(tree_.path("TINCTA.CFG")), 0444u);
  EXPECT_EQ(tree_.entries(), Names{"TINCTA.CFG"});
}

TEST_F(WriteSafelyTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  tree_.write("real/target.cfg", "old");
  // The link's text is relative, so it has to be resolved from the directory that holds the link,
  // not from the process's current directory.
  ASSERT_EQ(::symlink("real/target.cfg", tree_.path("TINCTA.CFG").c_str()), 0);
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  struct stat st;
  // lstat looks at the link itself, where stat would describe the target. Renaming the new file
  // onto the link's own name would have turned it into a regular file.
  ASSERT_EQ(::lstat(tree_.path("TINCTA.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tree_.read("real/target.cfg"), new_);
  EXPECT_EQ(tree_.entries(), (Names{"TINCTA.CFG", "real"}));
}

// Only the target's directory exists. The path has to be worked out from the link's text, since
// there is no file at the end of it to resolve.
TEST_F(WriteSafelyTest, DanglingSymbolicLinkCreatesItsTarget) {
  tree_.mkdir("real");
  ASSERT_EQ(::symlink(tree_.path("real/target.cfg").c_str(), tree_.path("TINCTA.CFG").c_str()), 0);
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.read("real/target.cfg"), new_);
}

TEST_F(WriteSafelyTest, FailingStepLeavesOldFileAndNoTemporary) {
  const struct {
    const char* what;
    // Replaces single steps of the save: first the write, then the flush. A step left empty, as in
    // {}, keeps its normal action.
    SafeWriteSteps steps;
    int error;
  } cases[] = {
      {"disk full after part of the data",
       {[](int fd, const void* data, std::size_t size) -> ssize_t {
          // Half of the data, 308 of 617 bytes, really goes into the file before the error, so
          // there is a partial temporary file to remove.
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
          // The error mapping does not tie EIO to one number, so kDiskWriteError here means that
          // the save named its own fallback.
          errno = EIO;
          return -1;
        }},
       kDiskWriteError},
  };
  for (const auto& c : cases) {
    tree_.write("TINCTA.CFG", "old");
    // A write that returns 0 sets no errno and still has to count as a failure. A loop that simply
    // tried again for the remaining bytes would not end.
    EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_), c.steps), c.error) << c.what;
    EXPECT_EQ(tree_.read("TINCTA.CFG"), "old") << c.what;
    EXPECT_EQ(tree_.entries(), Names{"TINCTA.CFG"}) << c.what;
  }
}

// Three different obstacles: the name is taken by a directory, the directory in the path does not
// exist, and the drive is not a valid one. None may leave a temporary file behind.
TEST_F(WriteSafelyTest, TargetThatCannotBeCreatedFailsWithDosError) {
  tree_.mkdir("TINCTA.CFG");
  EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kAccessDenied);
  EXPECT_EQ(write_file_safely(dos_, "NODIR/TINCTA.CFG", bytes_of(new_)), kPathNotFound);
  EXPECT_EQ(write_file_safely(dos_, "1:TINCTA.CFG", bytes_of(new_)), kPathNotFound);
  EXPECT_EQ(tree_.entries(), Names{"TINCTA.CFG"});
}

TEST_F(WriteSafelyTest, DirectoryNotWritableLeavesOldFile) {
  // The file itself may be written, its directory may not: the temporary file cannot be
  // made. The superuser may write any directory, so it runs as an ordinary user in a
  // child process.
  tree_.write("ro/TINCTA.CFG", "old");
  // Lets the other user pass through the root directory. Without that, the child would be stopped
  // there and not by the directory under test.
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tree_.path("ro").c_str(), 0555), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    // The file is given to the user who will save it, so its own permissions allow writing and the
    // refusal can only come from the directory.
    ASSERT_EQ(::chown(tree_.path("ro/TINCTA.CFG").c_str(), kNobody, kNobody), 0);
  }
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Status 2 means the change of user failed, which keeps it apart from 1, a save with the wrong
    // result.
    if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    ::_exit(write_file_safely(dos_, "ro/TINCTA.CFG", bytes_of(new_)) == kAccessDenied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree_.read("ro/TINCTA.CFG"), "old");
}

// In a directory that everyone may write to, a link planted by another user must not
// choose the file that a save replaces; the saver's own links and the superuser's are
// followed as before.
TEST_F(WriteSafelyTest, LinksOfOtherUsersAreRefusedAndLeftAsTheyAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to own links as other users";
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  tree_.mkdir("shared");
  // Everyone may create files here, and the sticky bit keeps users from removing or renaming those
  // of others, as in /tmp.
  ASSERT_EQ(::chmod(tree_.path("shared").c_str(), 01777), 0);
  // A file only the superuser may write, and one that belongs to nobody.
  tree_.write("private/secret.cfg", "secret");
  ASSERT_EQ(::chmod(tree_.path("private/secret.cfg").c_str(), 0600), 0);
  tree_.write("nobody/own.cfg", "own");
  // The directory is handed over too, because a save by this user has to create its temporary file
  // there and rename it.
  ASSERT_EQ(::chown(tree_.path("nobody").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(tree_.path("nobody/own.cfg").c_str(), kNobody, kNobody), 0);

  // One symbolic link of a chain. The owner is what the save must judge, at every link it passes:
  // in the second case the first link belongs to the superuser and is acceptable, and the one
  // behind it is not.
  struct Hop {
    const char* name;    // in shared/
    const char* points;  // where it points
    uid_t owner;
  };
  const struct {
    const char* what;
    std::vector<Hop> links;  // the first is shared/TINCTA.CFG
    uid_t saver;
    const char* target;  // the file the links end at
    int error;
  } cases[] = {
      {"another user's link, the superuser saves",
       {{"TINCTA.CFG", "../private/secret.cfg", kNobody}},
       0,
       "private/secret.cfg",
       kAccessDenied},
      {"the superuser's link to another user's link",
       {{"TINCTA.CFG", "hop", 0}, {"hop", "../private/secret.cfg", kNobody}},
       0,
       "private/secret.cfg",
       kAccessDenied},
      {"another user's link, dangling",
       {{"TINCTA.CFG", "../private/new.cfg", kNobody}},
       0,
       "private/new.cfg",
       kAccessDenied},
      {"a third user's link, nobody saves",
       {{"TINCTA.CFG", "../nobody/own.cfg", kSomeoneElse}},
       kNobody,
       "nobody/own.cfg",
       kAccessDenied},
      {"the saver's own link",
       {{"TINCTA.CFG", "../nobody/own.cfg", kNobody}},
       kNobody,
       "nobody/own.cfg",
       kOk},
      {"the superuser's link, nobody saves",
       {{"TINCTA.CFG", "../nobody/own.cfg", 0}},
       kNobody,
       "nobody/own.cfg",
       kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empty when the target does not exist, as with the dangling link. The checks below use that
    // to tell whether the file may exist afterwards.
    const std::string before = tree_.read(c.target);
    for (const Hop& hop : c.links) {
      const std::string at = tree_.path("shared/" + std::string(hop.name));
      ASSERT_EQ(::symlink(hop.points, at.c_str()), 0);
      // lchown changes the owner of the link itself. chown would follow it and give away the
      // target.
      ASSERT_EQ(::lchown(at.c_str(), hop.owner, hop.owner), 0);
    }
    // The save's error number travels back as the child's exit status. A failed change of user
    // gives 99 and a crash -1, so neither can pass for an expected result.
    const int result = run_in_child(
        c.saver, [&] { return write_file_safely(dos_, "shared/TINCTA.CFG", bytes_of(new_)); });
    EXPECT_EQ(result, c.error);
    EXPECT_EQ(tree_.read(c.target), c.error == kOk ? new_ : before);
    // After a refusal, a target that was missing must still be missing: private/new.cfg may not
    // appear.
    EXPECT_EQ(tree_.exists(c.target), c.error == kOk || !before.empty());
    for (const Hop& hop : c.links) {
      EXPECT_EQ(link_text(tree_.path("shared/" + std::string(hop.name))), hop.points) << hop.name;
    }
    // The temporary file would be made beside the target and not beside the link, so these are the
    // directories to look at.
    EXPECT_EQ(tree_.entries("private"), Names{"secret.cfg"});
    EXPECT_EQ(tree_.entries("nobody"), Names{"own.cfg"});
    // remove deletes the link and leaves its target alone. The names are then free for the next
    // case, and own.cfg gets its old contents back.
    for (const Hop& hop : c.links)
      std::filesystem::remove(tree_.path("shared/" + std::string(hop.name)));
    tree_.write("nobody/own.cfg", "own");
  }
}

// A link in the middle of the path is a directory chosen by whoever made it: in a sticky
// directory that everyone may write to, only the user's own links and those of the
// directory's owner are followed, as the kernel follows them.
TEST_F(WriteSafelyTest, ADirectoryLinkOfAnotherUserInASharedStickyDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to own links as other users";
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  tree_.write("victim/passwd", "root's");
  const struct {
    const char* what;
    mode_t dir_mode;  // of the directory holding the link
    uid_t dir_owner;
    uid_t link_owner;
    int error;
  } cases[] = {
      {"another user's link in a shared sticky directory", 01777, 0, kNobody, kAccessDenied},
      {"the directory owner's link there", 01777, kNobody, kNobody, kOk},
      {"the saver's own link there", 01777, kNobody, 0, kOk},
      {"another user's link in a directory that is not sticky", 0777, 0, kNobody, kOk},
      {"another user's link in a sticky directory only its owner writes", 01755, 0, kNobody, kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree_.mkdir("sticky");
    ASSERT_EQ(::chown(tree_.path("sticky").c_str(), c.dir_owner, c.dir_owner), 0);
    ASSERT_EQ(::chmod(tree_.path("sticky").c_str(), c.dir_mode), 0);
    ASSERT_EQ(::symlink(tree_.path("victim").c_str(), tree_.path("sticky/evildir").c_str()), 0);
    ASSERT_EQ(::lchown(tree_.path("sticky/evildir").c_str(), c.link_owner, c.link_owner), 0);
    EXPECT_EQ(write_file_safely(dos_, "sticky/evildir/passwd", bytes_of(new_)), c.error);
    EXPECT_EQ(tree_.read("victim/passwd"), c.error == kOk ? new_ : "root's");
    {
      SafeReplacement out;
      EXPECT_EQ(out.begin(tree_.path("sticky/evildir/passwd")).error, c.error);
      // The directories a batch makes for its pictures keep the same rule.
      SafeReplacement deeper;
      EXPECT_EQ(
          deeper.begin(tree_.path("sticky/evildir/new/deeper/x.png"), {.make_directories = true})
              .error,
          c.error);
    }
    EXPECT_EQ(tree_.entries("victim"), c.error == kOk ? (Names{"new", "passwd"}) : Names{"passwd"});
    std::filesystem::remove_all(tree_.path("victim/new"));
    std::filesystem::remove_all(tree_.path("sticky"));
    tree_.write("victim/passwd", "root's");
  }
}

// Once the new file has been renamed into place the save has succeeded, whatever the
// flush of its directory says: a file system that cannot flush one, or a directory that
// its owner may write but not read.
TEST_F(WriteSafelyTest, ADirectoryThatCannotBeFlushedAfterTheRenameIsNoFailedSave) {
  SafeWriteSteps directory_fails;
  directory_fails.fsync = [](int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EACCES;
      return -1;
    }
    return ::fsync(fd);
  };
  tree_.write("TINCTA.CFG", "old");
  EXPECT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_), directory_fails), kOk);
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);

  tree_.mkdir("wo");
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(tree_.path("wo").c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(tree_.path("wo").c_str(), 0300), 0);
  const int result = run_in_child(root ? kNobody : ::geteuid(), [&] {
    const int saved = write_file_safely(dos_, "wo/TINCTA.CFG", bytes_of(new_));
    SafeReplacement out;
    if (out.begin(tree_.path("wo/o.png")).error != kOk) return 98;
    std::fputs("picture", out.file());
    const int committed = out.commit().error;
    return saved != kOk ? saved : committed;
  });
  EXPECT_EQ(result, kOk);
  ASSERT_EQ(::chmod(tree_.path("wo").c_str(), 0700), 0);
  EXPECT_EQ(tree_.read("wo/TINCTA.CFG"), new_);
  EXPECT_EQ(tree_.read("wo/o.png"), "picture");
  EXPECT_EQ(tree_.entries("wo"), (Names{"TINCTA.CFG", "o.png"}));
}

TEST_F(WriteSafelyTest, AKilledSaveLeavesNothingOrATemporaryFileThatTheNextSaveClears) {
  tree_.write("TINCTA.CFG", "old");
  const pid_t saver = ::fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    SafeWriteSteps killed;
    killed.write = [](int, const void*, std::size_t) -> ssize_t {
      ::raise(SIGKILL);
      return -1;
    };
    write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_), killed);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(saver, &status, 0), saver);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  Names left = tree_.entries();
  EXPECT_EQ(tree_.read("TINCTA.CFG"), "old");
  if (left.size() == 1) {
    // Unnamed, the temporary went with the process; one as a file system without
    // unnamed temporaries leaves it is put in its place.
    tree_.write(temporary_name("TINCTA.CFG", saver, 7), "half");
    left = tree_.entries();
  }
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1], "TINCTA.CFG");
  EXPECT_EQ(temporary_owner("TINCTA.CFG", left[0]), saver) << left[0];

  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  EXPECT_EQ(tree_.entries(), Names{"TINCTA.CFG"});
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);
}

// Only a temporary file of this file's own name, of the saving user, that no save can
// still be writing (its process has ended, or it is older than any save takes) goes.
TEST_F(WriteSafelyTest, StaleTemporaryFilesGoAndEverythingElseStays) {
  const std::string ended = std::to_string(ended_process());
  // The test's own id stands for a save that is still running.
  const std::string alive = std::to_string(::getpid());
  const bool root = ::geteuid() == 0;
  enum Kind { kFile, kOldFile, kDirectory, kLink, kOtherUsersFile };
  // A name has to be a dot, the exact file name, a process id, a second number and ".tmp". The
  // malformed ones are made old, so that age alone would let them go and only the check of the
  // name keeps them. An id of 0, a negative one, or one too large for an integer is not accepted
  // as a process.
  const struct {
    std::string name;
    Kind kind;
    bool removed;
  } cases[] = {
      {".TINCTA.CFG." + ended + ".42.tmp", kFile, true},
      {".TINCTA.CFG." + alive + ".42.tmp", kOldFile, true},
      {".TINCTA.CFG." + alive + ".43.tmp", kFile, false},  // a save in progress
      {".TINCTA.CFG." + ended + ".44.tmp", kDirectory, false},
      {".TINCTA.CFG." + ended + ".45.tmp", kLink, false},
      {".TINCTA.CFG." + ended + ".46.tmp", root ? kOtherUsersFile : kFile, !root},
      {".OTHER.CFG." + ended + ".1.tmp", kOldFile, false},
      {"TINCTA.CFG." + ended + ".1.tmp", kOldFile, false},
      {".TINCTA.CFG." + ended + ".1.tmp~", kOldFile, false},
      {".TINCTA.CFG." + ended + "..tmp", kOldFile, false},
      {".TINCTA.CFG.12345.tmp", kOldFile, false},
      {".TINCTA.CFG.0.1.tmp", kOldFile, false},
      {".TINCTA.CFG.-1.1.tmp", kOldFile, false},
      {".TINCTA.CFG.99999999999999999999.1.tmp", kOldFile, false},
      {".TINCTA.CFG.x" + ended + ".1.tmp", kOldFile, false},
  };
  tree_.write("TINCTA.CFG", "old");
  tree_.write("sub/.TINCTA.CFG." + ended + ".1.tmp", "another directory's");
  // A time 1000 seconds after the start of 1970, used for both access and modification.
  const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  for (const auto& c : cases) {
    const std::string at = tree_.path(c.name);
    switch (c.kind) {
      case kDirectory:
        tree_.mkdir(c.name);
        break;
      case kLink:
        ASSERT_EQ(::symlink("TINCTA.CFG", at.c_str()), 0);
        break;
      default:
        tree_.write(c.name, "left over");
        break;
    }
    if (c.kind == kOtherUsersFile) {
      ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
    }
    // Everything except kFile is made old. The directory, the link and the other user's file must
    // then survive because of what they are, not because they are recent.
    if (c.kind != kFile) {
      // The flag sets the times of the link itself. Without it, TINCTA.CFG behind the link would
      // be aged instead.
      ASSERT_EQ(::utimensat(AT_FDCWD, at.c_str(), long_ago, AT_SYMLINK_NOFOLLOW), 0);
    }
  }
  ASSERT_EQ(write_file_safely(dos_, "TINCTA.CFG", bytes_of(new_)), kOk);
  for (const auto& c : cases) EXPECT_EQ(tree_.exists(c.name), !c.removed) << c.name;
  // Its name would qualify and its process has ended, but a save clears only the directory of its
  // own target.
  EXPECT_TRUE(tree_.exists("sub/.TINCTA.CFG." + ended + ".1.tmp"));
  EXPECT_EQ(tree_.read("TINCTA.CFG"), new_);
}

TEST(SaveTemporaries, ANameCarriesTheProcessThatWritesIt) {
  EXPECT_EQ(temporary_name("TINCTA.CFG", 4242, 7), ".TINCTA.CFG.4242.7.tmp");
  EXPECT_EQ(temporary_owner("TINCTA.CFG", temporary_name("TINCTA.CFG", 4242, 7)), 4242);
  // The comparison is exact as to case. A name that does not fit gives no owner at all, so the
  // caller cannot take it for a process id.
  EXPECT_EQ(temporary_owner("tincta.cfg", ".TINCTA.CFG.4242.7.tmp"), std::nullopt);
}

// --- Output written piece by piece ----------------------------------------------------

TEST_F(WriteSafelyTest, PieceByPieceTheOldFileStandsUntilCommitThenKeepsItsPermissions) {
  tree_.write("MENU.PNG", "old picture");
  ASSERT_EQ(::chmod(tree_.path("MENU.PNG").c_str(), 0640), 0);
  SafeReplacement out;
  ASSERT_EQ(out.begin(tree_.path("MENU.PNG")).error, kOk);
  // Unnamed where the file system has such files; else beside it, named after it.
  const bool named = !out.temporary_name().empty();
  if (named) {
    EXPECT_TRUE(tree_.exists(out.temporary_name()));
  }
  for (int i = 0; i < 1000; ++i) std::fputs("new picture ", out.file());
  EXPECT_EQ(tree_.read("MENU.PNG"), "old picture");
  EXPECT_EQ(tree_.entries().size(), named ? 2u : 1u);
  ASSERT_EQ(out.commit().error, kOk);
  EXPECT_EQ(tree_.read("MENU.PNG").size(), 12000u);
  EXPECT_EQ(mode_of(tree_.path("MENU.PNG")), 0640u);
  EXPECT_EQ(tree_.entries(), Names{"MENU.PNG"});
}

// Made for a batch: the missing directories of the path, and no more permissions than
// the input's, on a new file and on one replaced.
TEST_F(WriteSafelyTest, PieceByPieceMakesTheDirectoriesAndKeepsWithinThePermissionsGiven) {
  tree_.write("old.png", "old");
  ASSERT_EQ(::chmod(tree_.path("old.png").c_str(), 0666), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const char* name : {"a/b/c/new.png", "old.png"}) {
    SCOPED_TRACE(name);
    SafeReplacement out;
    ASSERT_EQ(out.begin(tree_.path(name), {.make_directories = true, .mode_at_most = 0600}).error,
              kOk);
    std::fputs("picture", out.file());
    ASSERT_EQ(out.commit().error, kOk);
    EXPECT_EQ(tree_.read(name), "picture");
    EXPECT_EQ(mode_of(tree_.path(name)), 0600u & ~mask);
  }
  SafeReplacement plain;
  const FileResult refused = plain.begin(tree_.path("x/y.png"));
  EXPECT_EQ(refused.error, kPathNotFound);
  EXPECT_EQ(refused.reason, "path not found");
}

// A kill that no handler sees, part-way through a picture, leaves nothing beside it where
// the file system has unnamed temporaries.
TEST_F(WriteSafelyTest, PieceByPieceKilledLeavesNoTemporaryFile) {
  tree_.write("MENU.PNG", "old picture");
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    SafeReplacement out;
    if (!out.begin(tree_.path("MENU.PNG")).ok()) ::_exit(1);
    std::fputs("half a picture", out.file());
    std::fflush(out.file());
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(tree_.read("MENU.PNG"), "old picture");
  EXPECT_EQ(tree_.entries(), Names{"MENU.PNG"});
}

TEST_F(WriteSafelyTest, PieceByPieceOutputNotCommittedLeavesNothingBehind) {
  tree_.write("MENU.PNG", "old picture");
  {
    SafeReplacement out;
    ASSERT_EQ(out.begin(tree_.path("MENU.PNG")).error, kOk);
    std::fputs("half a picture", out.file());
  }
  EXPECT_EQ(tree_.read("MENU.PNG"), "old picture");
  EXPECT_EQ(tree_.entries(), Names{"MENU.PNG"});
  SafeReplacement out;
  ASSERT_EQ(out.begin(tree_.path("NEW.PNG")).error, kOk);
  out.abandon();
  EXPECT_EQ(tree_.entries(), Names{"MENU.PNG"});
  EXPECT_EQ(out.commit().error, kFileNotOpen);
}

TEST_F(WriteSafelyTest, PieceByPieceRefusesWhatWriteFileSafelyRefuses) {
  tree_.write("RO.PNG", "old");
  ASSERT_EQ(::chmod(tree_.path("RO.PNG").c_str(), 0444), 0);
  tree_.mkdir("DIR.PNG");
  SafeReplacement out;
  EXPECT_EQ(out.begin(tree_.path("RO.PNG")).error, kAccessDenied);
  EXPECT_EQ(out.begin(tree_.path("DIR.PNG")).error, kAccessDenied);
  EXPECT_EQ(out.begin(tree_.path("missing/NEW.PNG")).error, kPathNotFound);
  EXPECT_EQ(out.file(), nullptr);
  EXPECT_EQ(tree_.entries(), (Names{"DIR.PNG", "RO.PNG"}));
}

}  // namespace
}  // namespace tincta
