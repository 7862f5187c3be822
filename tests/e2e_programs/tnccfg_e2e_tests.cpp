// TNCCFG end to end: the built configuration program on a real pseudo-terminal, driven
// with real keys through a whole session in a scratch copy of the sample host
// installation; then the viewer, in the same directory, shows the values just saved.
// Also the host-directory answers that end the program, the run-time error reports
// (below the prompt, naming the directory or file), saves refused or cleaned up after
// (a planted link, a killed save's temporary file), and TNCCFG without a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "config/records.h"
#include "console/dos/dos.h"
#include "console/dos/save_temporaries.h"
#include "console/dos/write_file_safely.h"
#include "shared/tncrec.h"
#include "tests/e2e/pty_harness.h"
#include "tests/e2e_programs/program_fixture.h"

namespace tincta::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kTitleLine = "Press any key to Continue....";
const std::string kHostPrompt = "main Quorvane Files (Ex. C:\\BBS ): ";
const std::string kSelection = "Enter selection (A-O), [Q]uit :";
constexpr int kSelectionRow = 22;
// After TNCCFG ends on an 80x25 terminal the shell goes on below its screen: one line
// feed moves the screen up a row.
constexpr int kTopAfterExit = -1;

// A scratch copy of the sample host installation: BBS/ and BBS/DATA/ below `path()`,
// which is where TNCCFG starts and saves.
struct HostCopy {
  ScratchDir dir;
  HostCopy() { fs::copy(samples_dir() / "host", dir.path(), fs::copy_options::recursive); }
  fs::path data() const { return dir.path() / "BBS" / "DATA"; }

  ProgramSpec tnccfg() const {
    ProgramSpec s;
    s.argv = {tnccfg_path()};
    s.cwd = dir.path().string();
    return s;
  }
};

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  const std::string text = read_file(path);
  return {text.begin(), text.end()};
}

std::string message_base_name(const HostCopy& host, int number) {
  const std::vector<std::uint8_t> file = Bytes(host.data() / "MBASES.DAT");
  const std::size_t at = static_cast<std::size_t>(number - 1) * kBoardRecSize;
  if (file.size() < at + kBoardRecSize) return "(no such base)";
  return decode_board_rec(
             std::span<const std::uint8_t, kBoardRecSize>(file.data() + at, kBoardRecSize))
      .NAME;
}

GENERALREC host_general(const HostCopy& host) {
  const std::vector<std::uint8_t> file = Bytes(host.dir.path() / "BBS" / "QUORVANE.DAT");
  if (file.size() < kGeneralRecSize) return {};
  return decode_general_rec(
      std::span<const std::uint8_t, kGeneralRecSize>(file.data(), kGeneralRecSize));
}

// A prompt at the start of a row with the cursor right behind it (its closing blank too).
bool wait_for_prompt(PtySession& s, const std::string& prompt) {
  std::string shown = prompt;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return s.wait_until([&](const TerminalEmulator& t) {
    const auto [x, y] = t.cursor();
    return t.row_text(y) == shown && x == static_cast<int>(prompt.size());
  });
}

// Title, any key, the host directory prompt answered with `answer`.
void start_session(PtySession& s, const std::string& answer) {
  ASSERT_TRUE(s.wait_for_text(kTitleLine)) << s.screen().dump();
  s.send("x");
  ASSERT_TRUE(wait_for_prompt(s, kHostPrompt)) << s.screen().dump();
  s.send(answer + "\r");
}

bool row_is(PtySession& s, int row, const std::string& text) {
  return s.wait_until([&](const TerminalEmulator& t) {
    return t.row_text(row) == text && t.row_text(kSelectionRow) == kSelection;
  });
}

// A text command: its key, its prompt answered, the page repainted with the new value.
void edit_text(PtySession& s, const std::string& key, const std::string& prompt,
               const std::string& answer, int row, const std::string& row_text) {
  SCOPED_TRACE("command " + key);
  s.send(key);
  ASSERT_TRUE(wait_for_prompt(s, prompt)) << s.screen().dump();
  s.send(answer + "\r");
  ASSERT_TRUE(row_is(s, row, row_text)) << s.screen().dump();
}

TEST(TnccfgOnATerminal, SavesASessionOfRealKeysThatTheViewerThenShows) {
  HostCopy host;
  const GENERALREC general = host_general(host);
  ASSERT_FALSE(general.BBSNAME.empty());
  PtySession s(host.tnccfg());

  ASSERT_TRUE(s.wait_for_text(kTitleLine)) << s.screen().dump();
  EXPECT_EQ(s.row(22), kTitleLine);
  EXPECT_EQ(s.cell(0, 22).fg, 11);
  ASSERT_NO_FATAL_FAILURE(start_session(s, "BBS"));
  ASSERT_TRUE(row_is(s, 2, "1. BBS Info       : " + general.BBSNAME)) << s.screen().dump();
  EXPECT_EQ(s.row(4), "   - Sysop        : " + general.SYSOPNAME);
  EXPECT_EQ(s.cell(0, 6).fg, 7) << "labels in light grey";
  EXPECT_EQ(s.cell(20, 6).fg, 14) << "values in yellow";

  ASSERT_NO_FATAL_FAILURE(
      edit_text(s, "A", "Alias : ", "Night Owl", 6, "A. Handle/Alias   : Night Owl"));
  ASSERT_NO_FATAL_FAILURE(edit_text(s, "b", "Real Name : ", "Ada Quill Lovelace", 7,
                                    "B. Real Name      : Ada Quill Lovelace"));
  ASSERT_NO_FATAL_FAILURE(
      edit_text(s, "O", "Baud Rate : ", "115200", 20, "O. Baud Rate      : 11520"));

  s.send("H");
  ASSERT_TRUE(wait_for_prompt(s, " -- Pause -- ")) << s.screen().dump();
  EXPECT_EQ(s.row(23), " 24  " + message_base_name(host, 24));
  s.send(" ");
  ASSERT_TRUE(wait_for_prompt(s, " Please Choose a Default Message Base : ")) << s.screen().dump();
  s.send("3\r");
  const std::string base = message_base_name(host, 3);
  ASSERT_TRUE(row_is(s, 13, "H. Message Base   : #3 " + base)) << s.screen().dump();

  s.send("Q");
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  expect_terminal_given_back(s);
  EXPECT_EQ(s.row(kTopAfterExit + kSelectionRow), kSelection) << "the last page stays";
  EXPECT_EQ(s.screen().cursor(), (std::pair{0, 24})) << "the shell goes on below it";

  const fs::path saved = host.dir.path() / "TINCTA.CFG";
  ASSERT_EQ(fs::file_size(saved), kTincRecSize);
  const std::vector<std::uint8_t> record = Bytes(saved);
  const TINCTAREC rec =
      decode_tinc_rec(std::span<const std::uint8_t, kTincRecSize>(record.data(), kTincRecSize));
  EXPECT_EQ(rec.HANDLE, "Night Owl");
  EXPECT_EQ(rec.MSGBASENUM, 3);
  EXPECT_EQ(rec.BBSNAME, general.BBSNAME);

  // The viewer, started where TNCCFG saved, shows what was just saved.
  const std::vector<std::string> lines = {"A=@A", "B=@B", "C=@C", "D=@D",
                                          "W=@W", "X=@X", "h=@h", "c=@c"};
  std::string file = "scrolls away\r\n";
  for (const std::string& line : lines) file += line + "\r\n";
  for (int i = 0; i < 15; ++i) file += "filler\r\n";
  write_file(host.dir.path() / "MCI.ASC", file);
  ProgramSpec view;
  view.argv = {tincta_path(), "MCI.ASC"};
  view.cwd = host.dir.path().string();
  PtySession v(view);
  ASSERT_TRUE(v.wait_until([](const TerminalEmulator& t) { return t.row_text(22) == "filler"; }))
      << v.screen().dump();
  const std::vector<std::string> want = {
      "A=Night Owl", "B=Ada Quill Lovelace", "C=Ada", "D=Lovelace", "W=" + base, "X=3",
      "h=11520",     "c=" + general.BBSNAME};
  for (std::size_t y = 0; y < want.size(); ++y) {
    EXPECT_EQ(v.row(static_cast<int>(y)), want[y]) << v.screen().dump();
  }
  // The host's own continue prompt, taken from STRING.DAT, saved and shown.
  EXPECT_EQ(v.row(23),
            s.row(kTopAfterExit + 19).substr(std::string("N. Continue?      : ").size()));
  v.send("n");
  EXPECT_EQ(v.wait_exit(), (ExitStatus{true, 0}));
}

TEST(TnccfgOnATerminal, OnTwentyThreeOrTwentyFourRowsShowsTheMenuFromItsHeading) {
  for (const int rows : {23, 24}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    HostCopy host;
    ProgramSpec spec = host.tnccfg();
    spec.rows = rows;
    PtySession s(spec);
    ASSERT_NO_FATAL_FAILURE(start_session(s, "BBS"));
    // The menu leaves the screen's last rows unused: they are left out, not its heading.
    ASSERT_TRUE(s.wait_until([](const TerminalEmulator& t) {
      return t.row_text(0).starts_with("Tincta Configuration") &&
             t.row_text(kSelectionRow) == kSelection;
    })) << s.screen().dump();
    s.send("Q");
    ASSERT_TRUE(s.wait_exit()) << s.screen().dump();
  }
}

TEST(TnccfgOnATerminal, TakesTheHostDirectoryInDosFormOrEndsWithItsReport) {
  struct Case {
    const char* answer;
    std::vector<std::string> report;  // rows below the prompt; empty: the menu comes
    int exit_code;
  };
  const Case cases[] = {
      {"C:\\BBS\\", {}, 0},
      {"bbs", {}, 0},
      {"NOPE\\", {"Path \"NOPE\" Not Found"}, 1},
      {"BBS\\DATA", {"File \"QUORVANE.DAT\" Not Found"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HostCopy host;
    PtySession s(host.tnccfg());
    ASSERT_NO_FATAL_FAILURE(start_session(s, c.answer));
    if (c.report.empty()) {
      ASSERT_TRUE(row_is(s, 2, "1. BBS Info       : " + host_general(host).BBSNAME))
          << s.screen().dump();
      s.send("Q");
    }
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, c.exit_code}));
    for (std::size_t i = 0; i < c.report.size(); ++i) {
      EXPECT_EQ(s.row(kTopAfterExit + 7 + static_cast<int>(i)), c.report[i]) << s.screen().dump();
    }
    EXPECT_EQ(s.screen().cursor(), (std::pair{0, 24})) << "below the block, whatever ended it";
    EXPECT_EQ(fs::exists(host.dir.path() / "TINCTA.CFG"), c.exit_code == 0);
    expect_terminal_given_back(s);
  }
}

// "Not Found" is all the host's message says of a QUORVANE.DAT that is there but cannot
// be used: the reason follows on a line of its own, below the terminal given back.
TEST(TnccfgOnATerminal, AHostFileThatIsThereButUnusableIsReportedWithItsReason) {
  struct Case {
    const char* what;
    std::string bytes;  // the new QUORVANE.DAT; empty: a directory
    std::string reason;
  };
  const Case cases[] = {
      {"empty", std::string(), "TNCCFG: QUORVANE.DAT: an empty file"},
      {"cut", std::string(100, 'x'),
       "TNCCFG: QUORVANE.DAT: cut short: less than one record of 8461 bytes"},
      {"a directory", "", "TNCCFG: QUORVANE.DAT: is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostCopy host;
    const fs::path general = host.dir.path() / "BBS" / "QUORVANE.DAT";
    fs::remove(general);
    if (std::string_view(c.what) == "a directory")
      fs::create_directory(general);
    else
      write_file(general, c.bytes);
    PtySession s(host.tnccfg());
    ASSERT_NO_FATAL_FAILURE(start_session(s, "BBS"));
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 2}));
    // The line below the block has scrolled the screen up by one row.
    EXPECT_EQ(s.row(kTopAfterExit + 6), "File \"QUORVANE.DAT\" Not Found") << s.screen().dump();
    EXPECT_EQ(s.row(kTopAfterExit + 24), c.reason) << s.screen().dump();
    expect_terminal_given_back(s);
  }
}

// Rows y (0-based) to the bottom of the screen TNCCFG left standing as one text, so that
// a report longer than a row reads whole.
std::string rows_from(const PtySession& s, int y) {
  std::string text;
  for (; y < 25; ++y) {
    std::string row = s.row(kTopAfterExit + y);
    row.resize(80, ' ');
    text += row;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A session straight to Q, whose save fails: the report stands on the row below the
// menu prompt and names the file.
void expect_refused_save(const HostCopy& host, int exit_code, const std::string& report) {
  PtySession s(host.tnccfg());
  ASSERT_NO_FATAL_FAILURE(start_session(s, "BBS"));
  ASSERT_TRUE(row_is(s, 2, "1. BBS Info       : " + host_general(host).BBSNAME))
      << s.screen().dump();
  s.send("Q");
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, exit_code}));
  EXPECT_EQ(s.row(kTopAfterExit + kSelectionRow), kSelection) << s.screen().dump();
  EXPECT_EQ(rows_from(s, kSelectionRow + 1), report) << s.screen().dump();
  expect_terminal_given_back(s);
}

TEST(TnccfgSaving, AReadOnlyTinctaCfgIsReportedBelowTheMenuPromptByItsPath) {
  HostCopy host;
  const fs::path cfg = host.dir.path() / "TINCTA.CFG";
  write_file(cfg, "old");
  fs::permissions(cfg, fs::perms::owner_read);
  ASSERT_NO_FATAL_FAILURE(
      expect_refused_save(host, 5, "Runtime error 5: file access denied (" + cfg.string() + ")"));
  EXPECT_EQ(read_file(cfg), "old");
}

// Another user plants TINCTA.CFG as a link in a directory everyone may write to, pointing
// at a file only the superuser may write; the superuser's save must not replace it.
TEST(TnccfgSaving, ALinkPlantedByAnotherUserIsRefusedAndNothingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to plant a link as another user";
  constexpr uid_t kNobody = 65534;
  HostCopy host;
  ScratchDir elsewhere;
  const fs::path secret = elsewhere.path() / "secret";
  write_file(secret, "root only");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(::chmod(host.dir.path().c_str(), 01777), 0);
  const fs::path cfg = host.dir.path() / "TINCTA.CFG";
  fs::create_symlink(secret, cfg);
  ASSERT_EQ(::lchown(cfg.c_str(), kNobody, kNobody), 0);
  const std::vector<std::string> before = host.dir.entries();

  ASSERT_NO_FATAL_FAILURE(
      expect_refused_save(host, 5, "Runtime error 5: file access denied (" + cfg.string() + ")"));
  EXPECT_EQ(read_file(secret), "root only");
  EXPECT_EQ(fs::read_symlink(cfg), secret);
  EXPECT_EQ(host.dir.entries(), before);
  EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"secret"});
}

// A save killed part-way leaves nothing where the file system has unnamed temporaries,
// else its temporary file; the next save clears that, and leaves one that a living
// process may still be writing.
TEST(TnccfgSaving, TheNextSaveClearsWhatAKilledSaveLeftBehind) {
  HostCopy host;
  const fs::path dir = host.dir.path();
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    SystemClock clock;
    Dos dos(dir.string(), {}, {}, clock);
    SafeWriteSteps steps;
    steps.write = [](int, const void*, std::size_t) -> ssize_t {
      ::raise(SIGKILL);
      return -1;
    };
    const std::uint8_t byte = 0;
    write_file_safely(dos, "TINCTA.CFG", std::span(&byte, 1), steps);
    ::_exit(0);
  }
  int wait_status = 0;
  ASSERT_EQ(::waitpid(killed, &wait_status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(wait_status));
  std::string left;
  for (const std::string& name : host.dir.entries())
    if (temporary_owner("TINCTA.CFG", name) == killed) left = name;
  if (left.empty()) {
    // An unnamed temporary went with the process: one as a file system without them
    // leaves is put in its place.
    left = temporary_name("TINCTA.CFG", killed, 7);
    write_file(dir / left, "");
  }
  const std::string in_progress = temporary_name("TINCTA.CFG", ::getpid(), 1);
  write_file(dir / in_progress, "");

  PtySession s(host.tnccfg());
  ASSERT_NO_FATAL_FAILURE(start_session(s, "BBS"));
  ASSERT_TRUE(row_is(s, 2, "1. BBS Info       : " + host_general(host).BBSNAME))
      << s.screen().dump();
  s.send("Q");
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.screen().dump();
  EXPECT_EQ(*status, (ExitStatus{true, 0}));
  EXPECT_FALSE(fs::exists(dir / left));
  EXPECT_TRUE(fs::exists(dir / in_progress));
  EXPECT_EQ(fs::file_size(dir / "TINCTA.CFG"), kTincRecSize);
}

// A directory that cannot be entered at start-up is named in the report: the data
// directory as QUORVANE.DAT gives it, the starting directory as the system names it.
TEST(TnccfgOnATerminal, StartUpRunTimeErrorsNameTheDirectory) {
  {
    SCOPED_TRACE("data directory missing");
    HostCopy host;
    fs::remove_all(host.data());
    PtySession s(host.tnccfg());
    ASSERT_NO_FATAL_FAILURE(start_session(s, "BBS"));
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 3}));
    EXPECT_EQ(s.row(kTopAfterExit + 7), "Runtime error 3: path not found (C:\\BBS\\DATA)")
        << s.screen().dump();
    expect_terminal_given_back(s);
  }
  {
    SCOPED_TRACE("starting directory gone while the prompt waits");
    HostCopy host;
    const fs::path start = host.dir.path() / "start";
    fs::create_directory(start);
    ProgramSpec spec = host.tnccfg();
    spec.cwd = start.string();
    PtySession s(spec);
    ASSERT_TRUE(s.wait_for_text(kTitleLine)) << s.screen().dump();
    s.send("x");
    ASSERT_TRUE(wait_for_prompt(s, kHostPrompt)) << s.screen().dump();
    fs::remove(start);
    s.send((host.dir.path() / "BBS").string() + "\r");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 3}));
    EXPECT_EQ(rows_from(s, 7), "Runtime error 3: path not found (" + start.string() + ")")
        << s.screen().dump();
    EXPECT_FALSE(fs::exists(host.dir.path() / "TINCTA.CFG"));
    expect_terminal_given_back(s);
  }
}

TEST(TnccfgWithoutATerminal, SaysSoInOneLineOnStandardErrorAndEndsWith64) {
  struct Case {
    const char* name;
    bool stdin_is_terminal;
    bool stdout_to_file;
  };
  for (const Case c :
       {Case{"output into a file", true, true}, Case{"input from /dev/null", false, false}}) {
    SCOPED_TRACE(c.name);
    HostCopy host;
    ProgramSpec spec = host.tnccfg();
    spec.stdin_is_terminal = c.stdin_is_terminal;
    const fs::path out = host.dir.path() / "out.txt";
    if (c.stdout_to_file) spec.stdout_path = out.string();
    PtySession s(spec);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 64}));
    EXPECT_EQ(s.output(),
              "TNCCFG: interactive only: standard input and output must be a terminal\r\n");
    if (c.stdout_to_file) {
      EXPECT_EQ(read_file(out), "");
    }
    EXPECT_FALSE(fs::exists(host.dir.path() / "TINCTA.CFG"));
    EXPECT_EQ(s.settings(), s.settings_before());
  }
}

}  // namespace
}  // namespace tincta::e2e
