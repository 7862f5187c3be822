// Command line, environment, clock, free disk space and the errno mapping.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "console/dos/dos.h"
#include "tests/console/dos/dos_fixture.h"

namespace tincta {
namespace {

using testing::FixedClock;
using testing::TempTree;

// The vector holds the arguments without the program name. Index 0 therefore gives an empty
// string, as do a negative index and one past the count, and none of them is an error.
TEST(DosCommandLine, ParamStrIsOneBasedAndEmptyOutsideRange) {
  FixedClock clock;
  const Dos dos("/", {}, {"FILE.ASC", "second"}, clock);
  EXPECT_EQ(dos.ParamCount(), 2);
  EXPECT_EQ(dos.ParamStr(1), "FILE.ASC");
  EXPECT_EQ(dos.ParamStr(2), "second");
  EXPECT_EQ(dos.ParamStr(0), "");
  EXPECT_EQ(dos.ParamStr(3), "");
  EXPECT_EQ(dos.ParamStr(-1), "");
}

TEST(DosCommandLine, FromProcessSkipsProgramNameAndKeepsEnvironment) {
  FixedClock clock;
  char prog[] = "Tincta";
  char arg[] = "WELCOME.ASC";
  // Ends with a null pointer, as the argv of main does. The count of 2 passed below leaves that
  // pointer out but includes the program name, so one parameter remains.
  char* argv[] = {prog, arg, nullptr};
  const Dos dos = Dos::from_process(2, argv, clock);
  EXPECT_EQ(dos.ParamCount(), 1);
  EXPECT_EQ(dos.ParamStr(1), "WELCOME.ASC");
  EXPECT_FALSE(dos.GetDir().empty());
  // The current directory is taken from the running process, so its value is not known here. What
  // can be checked is that it is an absolute path.
  EXPECT_EQ(dos.GetDir().front(), '/');
  // PATH may be unset where the tests run, so it is compared only when the process has it.
  if (const char* path = std::getenv("PATH")) {
    EXPECT_EQ(dos.GetEnv("PATH"), path);
  }
}

// A variable set to nothing and one that is not set give the same result, so a caller cannot tell
// them apart through GetEnv.
TEST(DosEnvironment, GetEnvGivesValueOrEmpty) {
  FixedClock clock;
  const Dos dos("/", {{"PATH", "/bin:/usr/bin"}, {"EMPTY", ""}}, {}, clock);
  EXPECT_EQ(dos.GetEnv("PATH"), "/bin:/usr/bin");
  EXPECT_EQ(dos.GetEnv("EMPTY"), "");
  EXPECT_EQ(dos.GetEnv("MISSING"), "");
}

TEST(DosClock, DateAndTimeComeFromInjectedClock) {
  FixedClock clock;
  const Dos dos("/", {}, {}, clock);
  // The clock is changed after dos was built. The new values must still come through, so Dos has
  // to ask the clock at each call and may not keep what it read at construction. The clock must
  // therefore outlive it.
  clock.date = {2024, 12, 31, 2};
  clock.time = {23, 59, 58, 99};
  const Date d = dos.GetDate();
  const Time t = dos.GetTime();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(d.day_of_week, 2);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  EXPECT_EQ(t.sec100, 99);
}

// The largest signed 32-bit value is 2147483647. That number passes unchanged, one more already
// gives the same result, and so does everything above. Plain truncation would turn 2^32 + 5 into
// 5, a nearly full disk.
TEST(DosDiskFree, BytesAboveSigned32BitsClampInsteadOfWrapping) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::uint64_t bytes;
    std::int32_t expected;
  } cases[] = {
      {0, 0},
      {12345, 12345},
      {static_cast<std::uint64_t>(kMax), kMax},
      {static_cast<std::uint64_t>(kMax) + 1, kMax},
      {std::uint64_t{1} << 32, kMax},  // would wrap to 0
      {(std::uint64_t{1} << 32) + 5, kMax},
      {std::numeric_limits<std::uint64_t>::max(), kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(disk_free_from_bytes(c.bytes), c.expected) << c.bytes;
}

TEST(DosDiskFree, MeasuresCurrentDirectoryAndFailsWithMinusOne) {
  FixedClock clock;
  TempTree tree;
  // The real amount of free space varies, so the test asks only that the call did not fail.
  EXPECT_GE(Dos(tree.root(), {}, {}, clock).DiskFree(), 0);
  // This directory was not created. Failure gives -1, which stays distinct from 0, the answer for
  // a full disk.
  EXPECT_EQ(Dos(tree.path("gone"), {}, {}, clock).DiskFree(), -1);
}

// The calls here leave out the second argument. EIO then comes out as kDiskReadError, which is the
// fallback when the caller names no error of its own.
TEST(DosErrors, ErrnoMapsToNearestDosNumber) {
  const struct {
    int err;
    int dos;
  } cases[] = {
      {0, kOk},
      {ENOENT, kFileNotFound},
      {ENOTDIR, kPathNotFound},
      {EMFILE, kTooManyOpenFiles},
      {ENFILE, kTooManyOpenFiles},
      {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},
      {EROFS, kAccessDenied},
      {EISDIR, kAccessDenied},
      {EBADF, kInvalidHandle},
      {EPIPE, kInvalidHandle},
      {ENXIO, kDriveNotReady},
      {ENODEV, kDriveNotReady},
      {ENOSPC, kDiskWriteError},
      {EDQUOT, kDiskWriteError},
      {EIO, kDiskReadError},
      {EOVERFLOW, kDiskReadError},
  };
  for (const auto& c : cases) EXPECT_EQ(dos_error_from_errno(c.err), c.dos) << c.err;
}

TEST(DosErrors, UnlistedErrnoTakesOperationsOwnError) {
  // The same errno gives two numbers, depending on whether the caller was writing or reading.
  EXPECT_EQ(dos_error_from_errno(EIO, kDiskWriteError), kDiskWriteError);
  EXPECT_EQ(dos_error_from_errno(EIO, kDiskReadError), kDiskReadError);
  // A listed errno keeps its number whatever the operation.
  EXPECT_EQ(dos_error_from_errno(ENOSPC, kDiskReadError), kDiskWriteError);
  EXPECT_EQ(dos_error_from_errno(EACCES, kDiskWriteError), kAccessDenied);
}

}  // namespace
}  // namespace tincta
