// A temporary file covered against the signals that end the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "batch/removed_on_signal.h"
#include "tests/support/temp_dir.h"

namespace tincta {
namespace {
// In a child process, as signal dispositions are process-wide: every signal that ends the
// program, from outside or from its own fault, removes a covered file and still ends the
// program by that signal; once the cover is gone the signal does what it did before (here:
// is ignored) and the file stays.
TEST(RemovedOnSignal, EverySignalThatEndsTheProgramRemovesTheFileAndEndsItAsBefore) {
  const int signals[] = {SIGINT,  SIGTERM, SIGQUIT, SIGUSR1, SIGPIPE,
                         SIGXFSZ, SIGALRM, SIGSEGV, SIGABRT, SIGRTMIN};
  for (const int sig : signals) {
    SCOPED_TRACE(::strsignal(sig));
    test_support::TempDir dir;
    dir.write("covered.tmp", "half a picture");
    dir.write("uncovered.tmp", "half a picture");
    dir.write("by-path.tmp", "half a picture");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGHUP, SIG_IGN);
      { const RemovedOnSignal cover(dir.path("uncovered.tmp")); }
      ::raise(SIGHUP);
      const int dir_fd = ::open(dir.root().c_str(), O_PATH | O_DIRECTORY);
      const RemovedOnSignal cover(dir_fd, "covered.tmp");
      ::close(dir_fd);  // the cover keeps its own
      const RemovedOnSignal by_path(dir.path("by-path.tmp"));
      ::raise(SIGHUP);  // ignored as it was
      ::raise(sig);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A sanitizer's handler of a fault may end the program with an exit code instead.
    if (sig != SIGSEGV && sig != SIGABRT) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(dir.exists("covered.tmp"));
    EXPECT_FALSE(dir.exists("by-path.tmp"));
    EXPECT_TRUE(dir.exists("uncovered.tmp"));
  }
}

}  // namespace
}  // namespace tincta
