// The built programs' options end to end: each run with pipes for its output, no
// terminal at all (a session of its own) and no TINCTA.CFG in its directory or along its
// PATH, as a first try on a new machine would run them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "apps/tincta_command.h"
#include "apps/tnccfg_command.h"
#include "tests/support/temp_dir.h"

namespace tincta {
namespace {

struct Finished {
  int code = -1;  // -1: killed by a signal
  std::string out;
  std::string err;
};

// Runs `argv` in `cwd` with standard input from /dev/null, standard output and error
// into pipes (or standard output into `stdout_file`), PATH set to `cwd` alone.
Finished run(const std::vector<std::string>& argv, const std::string& cwd,
             const char* stdout_file = nullptr) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const std::string path = "PATH=" + cwd;
  const std::string home = "HOME=" + cwd;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal: /dev/tty cannot be opened
    const int in = ::open("/dev/null", O_RDONLY);
    const int to = stdout_file != nullptr ? ::open(stdout_file, O_WRONLY) : out[1];
    if (in < 0 || to < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(to, 1);
    ::dup2(err[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::array<char*, 5> env = {const_cast<char*>(path.c_str()), const_cast<char*>(home.c_str()),
                                const_cast<char*>("TERM=xterm"), const_cast<char*>("LANG=C.UTF-8"),
                                nullptr};
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Finished finished;
  std::array<pollfd, 2> fds = {pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> into = {&finished.out, &finished.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) finished.code = WEXITSTATUS(status);
  return finished;
}

const std::string kViewer = TINCTA_BINARY_DIR "/Tincta";
const std::string kConfig = TINCTA_BINARY_DIR "/TNCCFG";

template <class Options>
std::string usage_of(const CommandSyntax<Options>& syntax) {
  return read_command_line(syntax, std::vector<std::string>{"--help"}).exit->out;
}

TEST(ProgramOptions, HelpAndVersionNeedNoConfigurationNorTerminalAndShowNoBanner) {
  test_support::TempDir empty;
  struct Case {
    std::string program;
    std::string option;
    std::string out;
  };
  const Case cases[] = {
      {kViewer, "--help", usage_of(kViewerCommand)}, {kViewer, "-h", usage_of(kViewerCommand)},
      {kViewer, "--version", "Tincta 1.0\n"},        {kViewer, "-V", "Tincta 1.0\n"},
      {kConfig, "--help", usage_of(kConfigCommand)}, {kConfig, "-h", usage_of(kConfigCommand)},
      {kConfig, "--version", "TNCCFG 1.0\n"},        {kConfig, "-V", "TNCCFG 1.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.option);
    const Finished f = run({c.program, c.option}, empty.root());
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.out, c.out);
    EXPECT_EQ(f.err, "");
  }
}

TEST(ProgramOptions, AnUnknownOptionOrAnArgumentToTnccfgIsAUsageError) {
  test_support::TempDir empty;
  struct Case {
    std::vector<std::string> argv;
    std::string err;
  };
  const Case cases[] = {
      {{kViewer, "--bogus", "MENU.ASC"},
       "Tincta: unknown option '--bogus'\n" + usage_of(kViewerCommand)},
      {{kConfig, "BBS"}, "TNCCFG: unexpected argument 'BBS'\n" + usage_of(kConfigCommand)},
      {{kConfig, "-x"}, "TNCCFG: unknown option '-x'\n" + usage_of(kConfigCommand)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    const Finished f = run(c.argv, empty.root());
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.out, "");
    EXPECT_EQ(f.err, c.err);
  }
}

// Without options the viewer is what it was: the banner-less usage message of a missing
// argument on a plain stream, exit code 1.
TEST(ProgramOptions, TheViewerWithoutArgumentsStillGivesItsOwnUsage) {
  test_support::TempDir empty;
  const Finished f = run({kViewer}, empty.root());
  EXPECT_EQ(f.code, 1);
  EXPECT_EQ(f.out, "");
  EXPECT_EQ(f.err, "\nUsage   : Tincta FILE.ASC\nExample : Tincta MENUCMD.ASC\n");
}

TEST(ProgramOptions, DoubleDashLetsTheViewerShowAFileNamedLikeAnOption) {
  test_support::TempDir dir;
  dir.write("TINCTA.CFG", std::string(617, '\0'));  // every value empty
  dir.write("-FILE", "a file called -FILE\r\n");
  const Finished f = run({kViewer, "--", "-FILE"}, dir.root());
  EXPECT_EQ(f.code, 0) << f.err;
  EXPECT_NE(f.out.find("a file called -FILE"), std::string::npos) << f.out;
}

TEST(ProgramOptions, HelpThatCannotBeWrittenIsAnError) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  test_support::TempDir empty;
  const Finished f = run({kViewer, "--help"}, empty.root(), "/dev/full");
  EXPECT_EQ(f.code, 1);
  EXPECT_TRUE(f.err.starts_with("Tincta: cannot write to standard output: ")) << f.err;
}

// --check end to end: no terminal, no keys; exit 0 clean, 1 problems, 2 unreadable.
TEST(ProgramCheck, ExitsWithZeroOneOrTwoAndChecksTheOtherFilesOfAnUnreadableOne) {
  test_support::TempDir dir;
  dir.write("TINCTA.CFG", std::string(617, '\0'));
  dir.write("CLEAN.ASC", "|14Main menu\r\n");
  dir.write("BAD.ASC", "a | b\r\n");
  dir.write("ART.ANS", "\x1b[1;33mgold\x1b[0m\r\n");
  dir.write("menus/2.asc", "| x\r\n");
  dir.write("menus/1.asc", "^x\r\n");
  const std::string bad =
      "BAD.ASC:1:3: '|' followed by a blank starts no code: the viewer "
      "shows neither [stray-pipe]\n";
  struct Case {
    std::vector<std::string> argv;
    int code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{kViewer, "--check", "CLEAN.ASC"}, 0, "", ""},
      {{kViewer, "--check", "BAD.ASC", "CLEAN.ASC"}, 1, bad, ""},
      {{kViewer, "--check", "NONE.ASC", "BAD.ASC"},
       2,
       bad,
       "Tincta: NONE.ASC: cannot be read (file not found)\n"},
      {{kViewer, "--check", "--ansi", "ART.ANS"}, 0, "", ""},
      {{kViewer, "--check", "-a", "ART.ANS", "CLEAN.ASC"}, 0, "", ""},
      {{kViewer, "--check", "menus"},
       1,
       "menus/1.asc:1:1: '^' followed by 'x' is no colour code: the viewer shows neither "
       "[stray-caret]\n"
       "menus/2.asc:1:1: '|' followed by a blank starts no code: the viewer shows neither "
       "[stray-pipe]\n",
       ""},
      {{kViewer, "--check"}, 2, "", "Tincta: --check needs a FILE or directory to check\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    const Finished f = run(c.argv, dir.root());
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.out, c.out);
    EXPECT_EQ(f.err, c.err);
  }
  const Finished plain = run({kViewer, "--check", "ART.ANS"}, dir.root());
  EXPECT_EQ(plain.code, 1);
  EXPECT_NE(plain.out.find("[escape-glyph]"), std::string::npos) << plain.out;
}

TEST(ProgramCheck, AReportThatCannotBeWrittenIsAnError) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  test_support::TempDir dir;
  dir.write("TINCTA.CFG", std::string(617, '\0'));
  dir.write("BAD.ASC", "a | b\r\n");
  const Finished f = run({kViewer, "--check", "BAD.ASC"}, dir.root(), "/dev/full");
  EXPECT_EQ(f.code, 2);
  EXPECT_TRUE(f.err.starts_with("Tincta: cannot write to standard output: ")) << f.err;
}

}  // namespace
}  // namespace tincta
