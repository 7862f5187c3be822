// The viewer's driver on the headless console and a temporary directory: its errors in
// their order with messages and exit codes, the status line and window, paging and the
// Continue prompt.
#include "viewer/driver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "shared/sauce.h"
#include "tests/support/source_file.h"
#include "tests/viewer/viewer_rig.h"

namespace tincta {
namespace {

using testing_rig::record_bytes;
using testing_rig::RigOptions;
using testing_rig::ViewerRig;

constexpr const char* kBannerTitle = "Tinctor V1.0 : A Quorvane BBS Utility";
constexpr const char* kBannerLine = "View Quorvane Text Files In Color with MCI Substitution";

TINCTAREC Record() {
  TINCTAREC rec;
  rec.HANDLE = "Cwd Handle";
  rec.CONTINUE = "More?";
  rec.PAUSE = "Paused";
  rec.BBSNAME = "LongBoardName";
  return rec;
}

// "L01" to "Lnn", each with a CR LF.
std::string Lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    out += (i < 10 ? "L0" : "L") + std::to_string(i) + "\r\n";
  }
  return out;
}

int run_tincta(ViewerRig& rig) {
  MULDETECT(rig.multitasker);
  return run_viewer(rig.state, rig.console, rig.console);
}

// A rig whose current directory holds TINCTA.CFG and FILE.ASC.
struct Viewing {
  explicit Viewing(const std::string& file, const TINCTAREC& rec = Record(), int rows = 25)
      : rig(RigOptions{{"FILE.ASC"}, {}, rows}) {
    rig.dir.write("TINCTA.CFG", record_bytes(rec));
    rig.dir.write("FILE.ASC", file);
  }
  ViewerRig rig;
};

// --- Errors, in the order they are checked ---------------------------------------------

void expect_banner(const ViewerRig& rig) {
  EXPECT_EQ(rig.row(0), "");
  EXPECT_EQ(rig.row(1), "");
  EXPECT_EQ(rig.row(2), kBannerTitle);
  EXPECT_EQ(rig.row(3), kBannerLine);
}

TEST(DriverErrors, NoArgumentShowsTheUsageEvenWithoutConfiguration) {
  ViewerRig rig;
  EXPECT_EQ(run_tincta(rig), 1);
  expect_banner(rig);
  EXPECT_EQ(rig.row(4), "");
  EXPECT_EQ(rig.row(5), "Usage   : Tincta FILE.ASC");
  EXPECT_EQ(rig.row(6), "Example : Tincta MENUCMD.ASC");
  EXPECT_EQ(rig.row(24), "") << "no status line";
}

TEST(DriverErrors, MissingConfigurationIsReportedBeforeAMissingFile) {
  ViewerRig rig(RigOptions{{"NOPE.ASC"}});
  EXPECT_EQ(run_tincta(rig), 1);
  expect_banner(rig);
  EXPECT_EQ(rig.row(4), "File \"TINCTA.CFG\" Not Found");
  EXPECT_EQ(rig.backend.bells(), 3);
  EXPECT_EQ(rig.row(24), "");
}

TEST(DriverErrors, APathDirectoryWithoutTheConfigurationDoesNotCount) {
  testing_rig::TempDir elsewhere;
  elsewhere.write("OTHER.CFG", record_bytes(Record()));
  elsewhere.write("TINCTA.CFG/inside", "a directory of that name is no file");
  ViewerRig rig(RigOptions{{"FILE.ASC"}, {{"PATH", elsewhere.path().string()}}});
  rig.dir.write("FILE.ASC", "x\r\n");
  EXPECT_EQ(run_tincta(rig), 1);
  EXPECT_EQ(rig.row(4), "File \"TINCTA.CFG\" Not Found");
}

// Runs the viewer where permissions bind: as the superuser, in a child process that
// has given its privileges up. The child reports its outcome as its exit status.
int run_unprivileged(ViewerRig& rig, const std::string& expected_row4) {
  if (::geteuid() != 0) return run_tincta(rig) == 1 && rig.row(4) == expected_row4 ? 0 : 1;
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(77);
    const int code = run_tincta(rig);
    ::_exit(code == 1 && rig.row(4) == expected_row4 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST(DriverErrors, ConfigurationThatCannotBeOpenedNamesTheFileNotThePath) {
  ViewerRig rig(RigOptions{{"FILE.ASC"}});
  rig.dir.write("TINCTA.CFG", record_bytes(Record()));
  rig.dir.write("FILE.ASC", "x\r\n");
  std::filesystem::permissions(rig.dir.path() / "TINCTA.CFG", std::filesystem::perms::none);
  const int outcome = run_unprivileged(rig, "File \"TINCTA.CFG\" Not Found");
  if (outcome == 77) GTEST_SKIP() << "cannot give up the superuser's privileges";
  EXPECT_EQ(outcome, 0) << "exit code 1 with the message naming TINCTA.CFG";
}

// The report names the TINCTA.CFG read, which along PATH need not be the expected one.
TEST(DriverErrors, ShortConfigurationEndsWithReadError100NamingTheFileRead) {
  const std::string short_record = record_bytes(Record()).substr(0, 616);
  {
    ViewerRig rig(RigOptions{{"FILE.ASC"}});
    rig.dir.write("TINCTA.CFG", short_record);
    rig.dir.write("FILE.ASC", "x\r\n");
    EXPECT_EQ(run_tincta(rig), 100);
    EXPECT_EQ(rig.row(4), "Runtime error 100: disk read error (TINCTA.CFG)") << rig.dump();
    EXPECT_EQ(rig.row(5), "");
    EXPECT_EQ(rig.row(24), "");
  }
  testing_rig::TempDir elsewhere;
  elsewhere.write("TINCTA.CFG", short_record);
  ViewerRig rig(RigOptions{{"FILE.ASC"}, {{"PATH", elsewhere.path().string()}}});
  rig.dir.write("FILE.ASC", "x\r\n");
  EXPECT_EQ(run_tincta(rig), 100);
  const std::string report =
      "Runtime error 100: disk read error (" + (elsewhere.path() / "TINCTA.CFG").string() + ")";
  EXPECT_EQ(rig.row(4) + rig.row(5), report) << rig.dump();
}

TEST(DriverErrors, MissingFileToShowIsNamedAsTypedAndEndsWith2) {
  ViewerRig rig(RigOptions{{"sub\\NOPE.ASC", "second"}});
  rig.dir.write("TINCTA.CFG", record_bytes(Record()));
  EXPECT_EQ(run_tincta(rig), 2);
  expect_banner(rig);
  EXPECT_EQ(rig.row(4), "File \"sub\\NOPE.ASC\" Not Found");
  EXPECT_EQ(rig.row(24), "");
}

// --- Where TINCTA.CFG comes from ---------------------------------------------------------

TEST(DriverConfiguration, IsFoundAlongPathWhenTheCurrentDirectoryLacksIt) {
  testing_rig::TempDir elsewhere;
  TINCTAREC rec = Record();
  rec.HANDLE = "Path Handle";
  elsewhere.write("cfg/TINCTA.CFG", record_bytes(rec));
  const std::string path = "/nonexistent-dir:" + (elsewhere.path() / "cfg").string();
  ViewerRig rig(RigOptions{{"FILE.ASC"}, {{"PATH", path}}});
  rig.dir.write("FILE.ASC", "@A\r\n");
  EXPECT_EQ(run_tincta(rig), 0);
  EXPECT_EQ(rig.row(0), "Path Handle");
  EXPECT_EQ(rig.state.PAT, (elsewhere.path() / "cfg" / "TINCTA.CFG").string());
}

TEST(DriverConfiguration, TheCurrentDirectoryComesBeforePath) {
  testing_rig::TempDir elsewhere;
  TINCTAREC rec = Record();
  rec.HANDLE = "Path Handle";
  elsewhere.write("TINCTA.CFG", record_bytes(rec));
  ViewerRig rig(RigOptions{{"FILE.ASC"}, {{"PATH", elsewhere.path().string()}}});
  rig.dir.write("TINCTA.CFG", record_bytes(Record()));
  rig.dir.write("FILE.ASC", "@A\r\n");
  EXPECT_EQ(run_tincta(rig), 0);
  EXPECT_EQ(rig.row(0), "Cwd Handle");
}

TEST(DriverConfiguration, OnlyTheFirstRecordCountsAndALongPathIsKeptWhole) {
  testing_rig::TempDir elsewhere;
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e');
  TINCTAREC rec = Record();
  rec.HANDLE = "Deep";
  elsewhere.write(deep + "/TINCTA.CFG", record_bytes(rec) + record_bytes(Record()) + "tail");
  ViewerRig rig(RigOptions{{"FILE.ASC"}, {{"PATH", (elsewhere.path() / deep).string()}}});
  rig.dir.write("FILE.ASC", "@A\r\n");
  EXPECT_EQ(run_tincta(rig), 0);
  EXPECT_EQ(rig.row(0), "Deep");
  EXPECT_GT(rig.state.PAT.size(), 79u);
}

TEST(DriverConfiguration, FillsTheNamesFromTheRealName) {
  TINCTAREC rec = Record();
  rec.REALNAME = "Mary Ann Smith";
  Viewing v("@C/@D\r\n", rec);
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(0), "Mary/Smith");
}

// --- The screen ----------------------------------------------------------------------------

TEST(DriverScreen, StatusLineOnTheBottomRowAndTheTextWindowAboveIt) {
  Viewing v(Lines(23));
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(24), "Tincta V1.0  Mul-Tsk : None");
  for (int x = 0; x < 80; ++x) ASSERT_EQ(v.rig.attr(x, 24), 0x4E) << x;
  EXPECT_EQ(v.rig.row(0), "L01");
  EXPECT_EQ(v.rig.row(22), "L23");
  EXPECT_EQ(v.rig.attr(0, 0), 0x07);
  EXPECT_FALSE(v.rig.screen_shows("Tinctor")) << "the banner was cleared with the window";
  EXPECT_EQ(v.rig.console.WindMax().y, 23) << "window and cursor stay as the end left them";
  EXPECT_TRUE(v.rig.interrupts.calls().size() == 8u) << "only the detection's own calls";
}

TEST(DriverScreen, AnEmptyFileEndsAtOnceAfterTheScreenIsSetUp) {
  ViewerRig rig(RigOptions{{"FILE.ASC"}});
  rig.console.write("before");
  rig.dir.write("TINCTA.CFG", record_bytes(Record()));
  rig.dir.write("FILE.ASC", "");
  EXPECT_EQ(run_tincta(rig), 0);
  EXPECT_EQ(rig.row(24), "Tincta V1.0  Mul-Tsk : None");
  for (int y = 0; y < 24; ++y) EXPECT_EQ(rig.row(y), "") << y;
  EXPECT_EQ(rig.console.WhereX(), 1);
  EXPECT_EQ(rig.console.WhereY(), 1);
}

// A back end that notes the looks it is given, and whether the file showed before.
struct LookWatcher final : HeadlessBackend {
  void set_look(const FileLook& look) override {
    looks.push_back(look);
    file_shown_before = screen_shows(console->screen(), "FILE TEXT");
  }
  const Console* console = nullptr;
  std::vector<FileLook> looks;
  bool file_shown_before = false;
};

TEST(DriverScreen, TheLookReachesTheBackEndOnceTheFileIsOpenBeforeItsFirstCell) {
  for (const bool file_exists : {true, false}) {
    SCOPED_TRACE(file_exists ? "the file opens" : "no file");
    testing_rig::ViewerWorld world({"FILE.ASC"});
    world.dir.write("TINCTA.CFG", record_bytes(Record()));
    if (file_exists) world.dir.write("FILE.ASC", "FILE TEXT\r\n");
    world.state.look = FileLook{.ice = true, .cell_width = 8};
    LookWatcher backend;
    Console console(backend);
    backend.console = &console;
    MULDETECT(world.multitasker);
    EXPECT_EQ(run_viewer(world.state, console, console), file_exists ? 0 : 2);
    if (!file_exists) {
      EXPECT_TRUE(backend.looks.empty());
      continue;
    }
    ASSERT_EQ(backend.looks.size(), 1u);
    EXPECT_TRUE(backend.looks[0].ice);
    EXPECT_EQ(backend.looks[0].cell_width, 8);
    EXPECT_EQ(backend.looks[0].columns, kScreenCols);
    EXPECT_FALSE(backend.file_shown_before);
    EXPECT_TRUE(screen_shows(console.screen(), "FILE TEXT"));
  }
}

// With --ansi and in pictures the file's SAUCE record fills what the command line left
// open; a file shown as DOS shows it keeps the options' look.
TEST(DriverScreen, TheSauceRecordSetsTheLookWhereTheCommandLineLeavesItOpen) {
  Sauce art;
  art.data_type = kSauceCharacter;
  art.file_type = 1;
  art.ice = true;
  art.spacing = LetterSpacing::k8;
  art.width = 132;
  art.font = "IBM VGA";
  Sauce hostile = art;
  hostile.ice = false;
  hostile.spacing = LetterSpacing::kUnset;
  hostile.width.reset();  // written as 0
  struct Case {
    const char* what;
    bool ansi;
    OutputMode output;
    FileLook options;
    LookGiven given;
    Sauce record;
    FileLook want;
  };
  const FileLook plain{};
  FileLook no_ice_9_100 = plain;
  no_ice_9_100.columns = 100;
  const Case cases[] = {
      // On a terminal the console stays 80 columns wide.
      {"--ansi", true, OutputMode::kTerminal, plain, {}, art, {true, 8, 80, "IBM VGA"}},
      {"a picture", false, OutputMode::kPicture, plain, {}, art, {true, 8, 132, "IBM VGA"}},
      {"--no-ice --font-width 9 --columns 100",
       false,
       OutputMode::kPicture,
       no_ice_9_100,
       {true, true, true},
       art,
       {false, 9, 100, "IBM VGA"}},
      {"a record saying nothing",
       true,
       OutputMode::kTerminal,
       plain,
       {},
       hostile,
       {false, 9, 80, "IBM VGA"}},
      {"shown as DOS shows it", false, OutputMode::kTerminal, plain, {}, art, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_rig::ViewerWorld world({"FILE.ASC"});
    world.dir.write("TINCTA.CFG", record_bytes(Record()));
    world.dir.write("FILE.ASC", "FILE TEXT\r\n\x1a" + encode_sauce(c.record));
    world.state.ansi = c.ansi;
    world.state.output = c.output;
    world.state.look = c.options;
    world.state.look_given = c.given;
    LookWatcher backend;
    Console console(backend);
    backend.console = &console;
    MULDETECT(world.multitasker);
    EXPECT_EQ(run_viewer(world.state, console, console), 0);
    ASSERT_EQ(backend.looks.size(), 1u);
    const FileLook& got = backend.looks[0];
    EXPECT_EQ(got.ice, c.want.ice);
    EXPECT_EQ(got.cell_width, c.want.cell_width);
    EXPECT_EQ(got.columns, c.want.columns);
    EXPECT_EQ(got.font, c.want.font);
  }
}

TEST(DriverScreen, OnATallerScreenTheRowsBetweenWindowAndStatusLineStay) {
  Viewing v(Lines(30) + "@7\r\n", Record(), 30);
  v.rig.console.GotoXY(1, 27);
  v.rig.console.write("keep me");
  v.rig.console.GotoXY(1, 1);
  v.rig.backend.push_keys("c");
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(29), "Tincta V1.0  Mul-Tsk : None");
  EXPECT_EQ(v.rig.row(26), "keep me");
  EXPECT_EQ(v.rig.row(24), "");
}

TEST(DriverScreen, ALinesForegroundCarriesOverAndItsBackgroundIsReset) {
  Viewing v("|12|17A\r\nB\r\n^8C\r\nD\r\n");
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.attr(0, 0), 0x1C);
  EXPECT_EQ(v.rig.attr(0, 1), 0x0C);
  EXPECT_EQ(v.rig.attr(0, 2), 0x8C);
  EXPECT_EQ(v.rig.attr(0, 3), 0x8C);
}

TEST(DriverScreen, ALongLineShowsIts255CharactersAndACtrlZEndsTheFile) {
  Viewing v(std::string(300, 'x') +
            "\r\nNext\r\nLast\x1A"
            "After\r\n");
  EXPECT_EQ(run_tincta(v.rig), 0);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(v.rig.row(y), std::string(80, 'x')) << y;
  EXPECT_EQ(v.rig.row(3), std::string(15, 'x'));
  EXPECT_EQ(v.rig.row(4), "Next");
  EXPECT_EQ(v.rig.row(5), "Last");
  EXPECT_FALSE(v.rig.screen_shows("After"));
}

TEST(DriverScreen, AFileOfLfLineEndsShowsLineByLineWithPaging) {
  std::string file;
  for (int i = 1; i <= 30; ++i)
    file += "|1" + std::to_string(i % 6) + "Menu " + std::to_string(i) + "\n";
  Viewing v(file);
  v.rig.backend.push_keys("y");
  EXPECT_EQ(run_tincta(v.rig), 0) << v.rig.dump();
  EXPECT_EQ(v.rig.backend.keys_left(), 0u) << "one Continue prompt, after line 24";
  EXPECT_EQ(v.rig.row(22), "Menu 30");
  EXPECT_EQ(v.rig.row(16), "Menu 24");
}

TEST(DriverScreen, ASauceRecordHoldingACarriageReturnLeavesLfLineEndsAsTheyAre) {
  Sauce sauce;
  sauce.data_type = kSauceCharacter;
  sauce.file_type = 1;
  sauce.file_size = 0x0D00;  // 3,328 bytes: a 13 in the record
  sauce.height = 13;
  const std::string record = encode_sauce(sauce);
  ASSERT_NE(record.find('\r'), std::string::npos);
  Viewing v("|14Main menu\n|07(M)essages\n\x1a" + record);
  EXPECT_EQ(run_tincta(v.rig), 0) << v.rig.dump();
  EXPECT_EQ(v.rig.row(0), "Main menu");
  EXPECT_EQ(v.rig.row(1), "(M)essages");
  EXPECT_FALSE(v.rig.screen_shows("SAUCE"));
}

TEST(DriverScreen, WithEscapeSequencesActingALongLineIsShownWholeWithCodesAcrossPieces) {
  std::string line;
  for (int i = 0; i < 1000; ++i) line += "|14AB|07CD";  // 10,000 bytes: pieces end inside codes
  Viewing v(line + "\r\nEND\r\n");
  v.rig.state.ansi = true;
  EXPECT_EQ(run_tincta(v.rig), 0) << v.rig.dump();
  std::string quads;
  for (int i = 0; i < 20; ++i) quads += "ABCD";
  int end_row = -1;
  for (int y = 0; y < 24; ++y) {
    if (v.rig.row(y) == "END") end_row = y;
  }
  ASSERT_GE(end_row, 2) << v.rig.dump();
  EXPECT_EQ(v.rig.row(end_row - 1), "") << "a full row, then a line end";
  EXPECT_EQ(v.rig.row(end_row - 2), quads) << v.rig.dump();
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(v.rig.attr(x, end_row - 2), x % 4 < 2 ? 0x0E : 0x07) << x;
  }
}

TEST(DriverScreen, NotesWhetherALineHeldAnEscapeSequence) {
  const std::pair<std::string, bool> cases[] = {
      {"plain\r\nmenu\r\n", false},
      {"a lone \x1b is a glyph\r\n", false},
      {"menu\r\n\x1b[1;33mart\r\n", true},
  };
  for (const auto& [file, holds] : cases) {
    Viewing v(file);
    EXPECT_EQ(run_tincta(v.rig), 0);
    EXPECT_EQ(v.rig.state.holds_escapes, holds) << file;
  }
}

// --- Paging --------------------------------------------------------------------------------

struct PagingCase {
  std::string name;
  std::string file;
  std::string keys;  // a prompt with no key left reads a break and ends with 255
  int exit_code;
  std::size_t keys_left;
  std::string continue_prompt = "More?";
};

std::ostream& operator<<(std::ostream& os, const PagingCase& c) {
  return os << c.name;
}

std::string with_line(int n, int at, const std::string& line) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += (i == at ? line : "L" + std::to_string(i)) + "\r\n";
  return out;
}

class Paging : public testing::TestWithParam<PagingCase> {};

TEST_P(Paging, PromptsAfterEvery24LinesUntilSwitchedOff) {
  TINCTAREC rec = Record();
  rec.CONTINUE = GetParam().continue_prompt;
  Viewing v(GetParam().file, rec);
  v.rig.backend.push_keys(GetParam().keys);
  EXPECT_EQ(run_tincta(v.rig), GetParam().exit_code) << v.rig.dump();
  EXPECT_EQ(v.rig.backend.keys_left(), GetParam().keys_left);
}

const std::string k100(100, 'w');

INSTANTIATE_TEST_SUITE_P(
    Table, Paging,
    testing::Values(
        PagingCase{"23 lines, no prompt", Lines(23), "", 0, 0},
        PagingCase{"24 lines, a prompt after the last", Lines(24), "y", 0, 0},
        PagingCase{"47 lines, one prompt", Lines(47), "yz", 0, 1},
        PagingCase{"48 lines, two prompts", Lines(48), "yy", 0, 0},
        PagingCase{"N ends the program", Lines(48), "Nz", 0, 1},
        PagingCase{"n ends the program", Lines(48), "nz", 0, 1},
        PagingCase{"Ctrl-C ends the program", Lines(48), "\x03z", 0, 1},
        PagingCase{"Alt-F7 is scan code n", Lines(48), std::string("\0nz", 3), 0, 1},
        PagingCase{"C switches paging off", Lines(96), "Cz", 0, 1},
        PagingCase{"c switches paging off", Lines(96), "cz", 0, 1},
        PagingCase{"F9 is scan code C", Lines(96), std::string("\0Cz", 3), 0, 1},
        PagingCase{"an arrow goes on", Lines(48), std::string("\0Hy", 3), 0, 0},
        PagingCase{"Enter and space go on", Lines(72), "\r y", 0, 0},
        PagingCase{"a pause-off code ends paging", with_line(96, 30, "@#"), "yz", 0, 1},
        PagingCase{"a wrapped line counts once", with_line(24, 3, k100), "y", 0, 0},
        PagingCase{"a wrapped line, 23 lines", with_line(23, 3, k100), "", 0, 0},
        PagingCase{"a line-end code does not count", with_line(23, 5, "a@Mb@Mc"), "", 0, 0},
        PagingCase{"a pause prompt neither counts nor resets", with_line(24, 10, "a@9b"), "kk", 0,
                   0},
        PagingCase{"a pause prompt in 23 lines", with_line(23, 10, "a@9b"), "k", 0, 0},
        PagingCase{"an empty prompt still waits", Lines(24), "yz", 0, 1, ""},
        PagingCase{"Ctrl-Z before the 24th line", Lines(20) + "\x1A" + Lines(20), "", 0, 0}));

TEST(ContinuePrompt, IsErasedByItsStoredLengthAndTheNextLineTakesItsRow) {
  TINCTAREC rec = Record();
  rec.CONTINUE = "Continue(Y/n/c)?";
  Viewing v(Lines(25), rec);
  v.rig.backend.push_keys("y");
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(21), "L24");
  EXPECT_EQ(v.rig.row(22), "L25") << v.rig.dump();
  EXPECT_FALSE(v.rig.screen_shows("Continue"));
}

TEST(ContinuePrompt, ShowingMoreThanItStoresIsOnlyPartlyErased) {
  TINCTAREC rec = Record();
  rec.CONTINUE = "|12@c";  // stores 5, shows 13
  Viewing v(Lines(25), rec);
  v.rig.backend.push_keys("y");
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(22), "LongBoarL25") << v.rig.dump();
  EXPECT_EQ(v.rig.attr(0, 22), 0x0C);
  EXPECT_EQ(v.rig.attr(8, 22), 0x07) << "the prompt's colours do not reach the text";
  EXPECT_EQ(v.rig.attr(20, 22), 0x07);
}

TEST(ContinuePrompt, NLeavesThePromptOnTheScreen) {
  Viewing v(Lines(48));
  v.rig.backend.push_keys("n");
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(22), "L24");
  EXPECT_EQ(v.rig.row(23), "More?");
  EXPECT_FALSE(v.rig.screen_shows("L25"));
}

TEST(ContinuePrompt, GivesATimeSliceAfterEachKeyCodeUnderAMultitasker) {
  Viewing v(Lines(48));
  v.rig.interrupts.on(0x21, 0x2B01, {.ax = 0x2B00, .bx = 0x021A});  // DESQview 2.26
  v.rig.backend.push_keys(std::string("\0Hn", 3));
  EXPECT_EQ(run_tincta(v.rig), 0);
  EXPECT_EQ(v.rig.row(24), "Tincta V1.0  Mul-Tsk : DV v2.26");
  int slices = 0;
  for (const auto& call : v.rig.interrupts.calls())
    if (call.interrupt == 0x15 && call.loaded.ax == 0x1000) ++slices;
  EXPECT_EQ(slices, 2) << "after the 0 and the scan code; N ends before its slice";
}

TEST(ContinuePrompt, GivesNoTimeSliceWithoutAMultitasker) {
  Viewing v(Lines(24));
  v.rig.backend.push_keys(std::string("\0H", 2));
  EXPECT_EQ(run_tincta(v.rig), 0);
  for (const auto& call : v.rig.interrupts.calls()) EXPECT_NE(call.interrupt, 0x28);
}

TEST(ContinuePrompt, ABreakAtThePromptEndsWith255) {
  Viewing v(Lines(24));
  v.rig.backend.push_break();
  EXPECT_EQ(run_tincta(v.rig), 255);
}

}  // namespace
}  // namespace tincta

namespace tincta {
namespace {

using test_support::source_file;

TEST(BundledSamples, TheWelcomeScreenPausesOnceAndPromptsOnce) {
  ViewerRig rig(RigOptions{{"WELCOME.ASC"}});
  rig.dir.write("TINCTA.CFG", source_file("samples/TINCTA.CFG"));
  rig.dir.write("WELCOME.ASC", source_file("samples/WELCOME.ASC"));
  rig.backend.push_keys("kk");
  EXPECT_EQ(run_tincta(rig), 0) << rig.dump();
  EXPECT_EQ(rig.backend.keys_left(), 0u) << "one pause prompt and one Continue prompt";
  EXPECT_TRUE(rig.screen_shows("Wren Talloway")) << rig.dump();
}

}  // namespace
}  // namespace tincta
