// How a failed write ends the program: a terminal that hung up quietly with 255, any
// other failure with its report and DOS number, and only the first failure counts.
#include <gtest/gtest.h>

#include <cerrno>

#include "console/program_exit.h"
#include "console/vt/write_failure.h"

namespace tincta {
namespace {

TEST(WriteFailure, HangUpOfTheTerminalIsQuiet255AndEveryOtherFailureItsReportedDosNumber) {
  const struct {
    OutputKind output;
    int err;
    int exit_code;
    bool report;
    const char* what;
  } cases[] = {
      {OutputKind::kTerminal, EIO, 255, false, "terminal hung up"},
      {OutputKind::kTerminal, EPIPE, 255, false, "terminal's other end gone"},
      {OutputKind::kTerminal, EBADF, 6, true, "terminal descriptor invalid"},
      {OutputKind::kTerminal, EINVAL, 101, true, "any other terminal failure"},
      {OutputKind::kStream, ENOSPC, 101, true, "full disk"},
      {OutputKind::kStream, EDQUOT, 101, true, "quota"},
      {OutputKind::kStream, EFBIG, 101, true, "file too large"},
      {OutputKind::kStream, EBADF, 6, true, "closed standard output"},
      {OutputKind::kStream, EPIPE, 6, true, "reader gone with SIGPIPE ignored"},
      {OutputKind::kStream, EIO, 101, true, "a disk's I/O error is no hang-up"},
  };
  for (const auto& c : cases) {
    const WriteFailureEnd end = end_for_failed_write(c.output, c.err);
    EXPECT_EQ(end.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(end.report, c.report) << c.what;
  }
}

TEST(WriteFailure, EndsTheProgramAtTheFirstFailure) {
  WriteFailure failure(OutputKind::kTerminal);
  EXPECT_FALSE(failure.failed());
  try {
    failure.fail(EIO);
    ADD_FAILURE() << "fail() returned";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.code, 255);
  }
  EXPECT_TRUE(failure.failed());
  failure.report();  // a hang-up has nothing to report (nothing reaches standard error)
}

}  // namespace
}  // namespace tincta
