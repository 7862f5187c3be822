// SETUP from the title screen to the saved TINCTA.CFG: the host directory, the host's
// files, the data directory, and the file written.
#include "config/setup.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>

#include "config/setpage1.h"
#include "config/tncans.h"
#include "tests/config/config_harness.h"

namespace tincta::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// Plays the configuration program from the title key to the saved file on a host tree built by the
// harness, and judges it by exit code, screen, final state and the bytes of TINCTA.CFG. run queues
// the title key, the directory line and the menu keys in the order the program reads them; a
// script that stops short ends the program with 255 at the prompt it reached. The harness root is
// the starting directory, and the file is saved there. Files carry over between runs on one
// harness, so tests that loop over cases remove or rewrite them, or build a new harness.
class SetupTest : public ::testing::Test {
 protected:
  // Runs the whole program: a key for the title, the host directory, then `menu`.
  int run(std::string_view host_dir, std::string_view menu = "Q") {
    h.backend().discard_typeahead();  // what an earlier run left unread
    h.keys(" ");
    h.keys(host_dir);
    // The Enter ends the directory line only; menu keys that answer a line prompt must bring their
    // own.
    h.keys("\r");
    h.keys(menu);
    return h.run_setup();
  }

  std::vector<std::uint8_t> saved() { return read_bytes(h.at("TINCTA.CFG")); }

  // Rows y (0-based) to the bottom as one text, so that a long line reads whole.
  std::string rows_from(int y) const {
    std::string text;
    for (; y < 25; ++y) text += row_text(h.screen(), y);
    // When all the rows are blank, find_last_not_of returns npos, npos + 1 wraps to 0 and the
    // result is an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  ConfigHarness h;
};

TEST_F(SetupTest, TitleScreenIsPaintedWholeAndWaitsForAKey) {
  h.write_host();
  EXPECT_EQ(h.run_setup(), 255);  // no key: the wait ends the program
  for (int y = 0; y < 25; ++y)
    for (int x = y == 0 ? 2 : 0; x < 80; ++x) {  // ^C stands at the top left
      // The image stores two bytes for each cell, character then attribute, row by row: column 5
      // of row 2 starts at (2 * 80 + 5) * 2 = 330.
      const std::size_t cell = static_cast<std::size_t>(y * 80 + x) * 2;
      ASSERT_EQ(h.screen().at(x, y).ch, IMAGEDATA[cell]) << x << "," << y;
      ASSERT_EQ(h.screen().at(x, y).attr, IMAGEDATA[cell + 1]) << x << "," << y;
    }
}

// The title's wait passes over an extended key's leading 0 and ends on its second code,
// so nothing of the key reaches the host-directory prompt.
TEST_F(SetupTest, TitleWaitTakesBothCodesOfAnExtendedKey) {
  h.write_host();
  // The 0 and the semicolon are one key. If the wait ended on the 0, the semicolon would be typed
  // into the directory prompt and the path would become ";BBS".
  h.keys("\0;BBS\rQ"sv);
  EXPECT_EQ(h.run_setup(), 0);
  EXPECT_EQ(h.state().BBSPATH, "BBS");
}

TEST_F(SetupTest, WelcomeThenAsksForTheHostDirectory) {
  h.write_host();
  h.keys(" ");
  EXPECT_EQ(h.run_setup(), 255);
  EXPECT_EQ(h.row(0), "");
  EXPECT_EQ(h.row(1), "  Welcome to Tincta Config.  There are a few questions that");
  EXPECT_EQ(h.row(2), "  you must answer in order for this  program to replace MCI");
  EXPECT_EQ(h.row(3), "  codes in the files you will be viewing.");
  EXPECT_EQ(h.row(4), "");
  EXPECT_EQ(h.row(5), "Please enter the path of your");
  EXPECT_EQ(h.row(6), "main Quorvane Files (Ex. C:\\BBS ): ^C");
  // Index 2 is the first letter after the indent of two blanks.
  EXPECT_EQ(h.attr(2, 1), 0x0B);
  EXPECT_EQ(h.attr(0, 5), 0x09);
  EXPECT_EQ(h.attr(0, 6), 0x09);
}

TEST_F(SetupTest, HostDirectoryMayBeTypedInDosOrHostForm) {
  h.write_host();
  const std::string absolute = h.at("BBS").string();
  const std::string forms[] = {"C:\\BBS\\", "C:\\BBS", "c:\\bbs",     "BBS",
                               "bbs\\",     absolute,  absolute + "/"};
  for (const std::string& typed : forms) {
    SCOPED_TRACE(typed);
    // Without the removal, a pass that saved nothing could succeed on the file of the pass before.
    fs::remove(h.at("TINCTA.CFG"));
    EXPECT_EQ(run(typed), 0);
    EXPECT_EQ(saved().size(), kTincRecSize);
    EXPECT_EQ(h.dos().GetDir(), h.root().string());
  }
}

TEST_F(SetupTest, AnEmptyLineLooksInTheStartingDirectory) {
  h.write_host();
  EXPECT_EQ(run(""), 2);  // the fixture's QUORVANE.DAT lies in BBS, not here
  EXPECT_TRUE(h.screen_shows("File \"QUORVANE.DAT\" Not Found")) << h.dump();

  // Now the host's main file lies in the root itself, so the empty line finds it, and its data
  // path leads to DATA next to it.
  HostFixture here;
  here.host_dir = ".";
  here.data_dir = "DATA";
  here.general.DATAPATH = "C:\\DATA\\";
  h.write_host(here);
  EXPECT_EQ(run(""), 0) << h.dump();
}

TEST_F(SetupTest, AHostDirectoryThatCannotBeEnteredEndsWithExitCode1) {
  h.write_host();
  write_bytes(h.at("PLAIN"), {1, 2, 3});
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\NOPE", "Path \"C:\\NOPE\" Not Found"},
      {"C:\\NOPE\\\\", "Path \"C:\\NOPE\\\" Not Found"},  // one backslash is dropped
      {"PLAIN", "Path \"PLAIN\" Not Found"},              // a file, not a directory
  };
  for (const auto& [typed, message] : cases) {
    SCOPED_TRACE(typed);
    // The bell counter runs on through all the cases, so the three bells of one refusal are
    // measured as a difference.
    const int bells = h.backend().bells();
    EXPECT_EQ(run(typed), 1);
    EXPECT_TRUE(h.screen_shows(message)) << h.dump();
    EXPECT_EQ(h.backend().bells() - bells, 3);
  }
  EXPECT_FALSE(fs::exists(h.at("TINCTA.CFG")));
}

struct HostFileCase {
  const char* what;
  const char* file;
  std::uintmax_t size;  // cut to this size, or removed when 0
  int exit_code;
  const char* message;
};

// A file that is too short is reported just like a missing one, even when a single byte is
// lacking. A missing data directory ends with code 3 and a runtime error report instead.
const HostFileCase kHostFileCases[] = {
    {"missing QUORVANE.DAT", "BBS/QUORVANE.DAT", 0, 2, "File \"QUORVANE.DAT\" Not Found"},
    {"short QUORVANE.DAT", "BBS/QUORVANE.DAT", kGeneralRecSize - 1, 2,
     "File \"QUORVANE.DAT\" Not Found"},
    {"missing STRING.DAT", "BBS/DATA/STRING.DAT", 0, 2, "File \"STRING.DAT\" Not Found"},
    {"short STRING.DAT", "BBS/DATA/STRING.DAT", 100, 2, "File \"STRING.DAT\" Not Found"},
    {"missing data directory", "BBS/DATA", 0, 3, "Runtime error 3: path not found (C:\\BBS\\DATA)"},
};

TEST_F(SetupTest, MissingHostFilesEndTheProgramWithTheirReport) {
  for (const HostFileCase& c : kHostFileCases) {
    SCOPED_TRACE(c.what);
    // Writing the host again restores what the case before removed or cut.
    h.write_host();
    // Size 0 uses remove_all because one case names a directory, which has to go with its
    // contents.
    if (c.size == 0)
      fs::remove_all(h.at(c.file));
    else
      fs::resize_file(h.at(c.file), c.size);
    EXPECT_EQ(run("C:\\BBS"), c.exit_code);
    EXPECT_TRUE(h.screen_shows(c.message)) << h.dump();
    EXPECT_FALSE(fs::exists(h.at("TINCTA.CFG")));
  }
}

// QUORVANE.DAT names its data directory as DOS software does; the host tree may hold
// the names in lower case, and the pickers find the directory from the starting one.
TEST_F(SetupTest, DosDataPathIsFoundUnderTheHostTree) {
  HostFixture host;
  host.host_dir = "bbs";
  host.data_dir = "bbs/data";
  h.write_host(host);
  for (const char* name : {"bbs/QUORVANE.DAT", "bbs/data/STRING.DAT", "bbs/data/MBASES.DAT",
                           "bbs/data/FBASES.DAT", "bbs/data/CONFRENC.DAT"}) {
    std::string lower = name;
    // Lowering starts at the last slash, so only the file name changes; the directories were
    // already created in lower case.
    for (std::size_t i = lower.rfind('/'); i < lower.size(); ++i)
      lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
    fs::rename(h.at(name), h.at(lower));
  }
  // After H the blank answers the pause in the list of message bases, and only then is 5 read as
  // the number.
  EXPECT_EQ(run("C:\\BBS\\", "H 5\rQ"), 0) << h.dump();
  // The state holds the directory as found on the host, not the DOS spelling from QUORVANE.DAT.
  EXPECT_EQ(h.state().DDATAPATH, h.at("bbs/data").string());
  EXPECT_EQ(h.state().values.MPAUSE, "^4[Pause]");
  EXPECT_EQ(h.state().values.MMSGBASNAME, "Message Base 5");
}

TEST_F(SetupTest, EmptyAndRelativeDataPathsLieInTheHostDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "BBS"},             // no data path: the host directory itself
      {"DATA\\", "BBS/DATA"},  // relative: under the host directory
  };
  for (const auto& [datapath, data_dir] : cases) {
    SCOPED_TRACE(datapath);
    // Each case gets its own tree, so data files left in BBS/DATA or BBS by one layout cannot
    // satisfy the other.
    ConfigHarness fresh;
    HostFixture host;
    host.general.DATAPATH = datapath;
    host.data_dir = data_dir;
    fresh.write_host(host);
    fresh.keys(" BBS\rH 2\rQ");
    EXPECT_EQ(fresh.run_setup(), 0) << fresh.dump();
    EXPECT_EQ(fresh.state().DDATAPATH, fresh.at(data_dir).string());
    EXPECT_EQ(fresh.state().values.MMSGBASENUM, 2);
  }
}

// A path longer than 100 characters is kept whole: a cut one would name another
// directory.
TEST_F(SetupTest, LongHostPathsAreKeptWhole) {
  HostFixture host;
  // 4 + 50 + 1 + 60 makes 115 characters. The length is spread over two directory names because a
  // single name has a limit of its own.
  host.host_dir = "BBS/" + std::string(50, 'a') + "/" + std::string(60, 'b');
  host.data_dir = host.host_dir + "/DATA";
  host.general.DATAPATH = "DATA\\";
  h.write_host(host);
  ASSERT_GT(host.host_dir.size(), 100u);
  EXPECT_EQ(run(host.host_dir, "H 1\rQ"), 0) << h.dump();
  EXPECT_EQ(h.state().BBSPATH, host.host_dir);
  EXPECT_EQ(saved().size(), kTincRecSize);
}

// The expected bytes, written out independently of the record encoder.
std::string Str(std::string_view text) {
  // A length byte followed by the characters, with no terminator: "Sysop" becomes 5 and then five
  // letters. The length must fit one byte, so the text may have at most 255 characters.
  return static_cast<char>(text.size()) + std::string(text);
}
// The lowest byte comes first: Le(500, 2) gives F4 01, since 500 is 0x01F4.
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// bytes may be shorter than the field in the file. For a string it covers the length byte and the
// text, and whatever fills the rest of the field is not compared.
struct FieldBytes {
  std::size_t offset;
  std::string bytes;
  const char* field;
};

// The offsets also fix the field widths: HANDLE takes 0 to 36, a length byte and 36 characters.
// CONFTAG and GENDER are bare characters without a length byte. Bytes 322 to 325 are left out
// because they hold free disk space, which differs from run to run. The last field starts at 615
// and takes two bytes, which gives the file size of 617.
const FieldBytes kDefaultBytes[] = {
    {0, Str("Sysop"), "HANDLE"},
    {37, Str("John Doe"), "REALNAME"},
    {74, Str("000-000-0000"), "PHONE"},
    {87, Str("0000 N. Main St."), "STREETAD"},
    {118, Str("Tolvaro, AZ"), "CITYSTAT"},
    {149, Str("00000-0000"), "ZIPCODE"},
    {160, Le(50, 1), "SL"},
    {161, Le(50, 1), "DSL"},
    {162, Str("02/26/93"), "LASTON"},
    {171, Le(10, 2), "LOGGEDON"},
    {173, Le(10, 2), "UPLOADS"},
    {175, Le(10, 2), "DOWNLOADS"},
    {177, Le(100, 4), "UK"},
    {181, Le(100, 4), "DK"},
    {185, Le(20, 2), "MSGPOST"},
    {187, Le(30, 2), "DLKTODAY"},
    {189, Le(10, 2), "DLTODAY"},
    {191, Le(20, 2), "FILEPOINTS"},
    {193, Le(60, 2), "TLTODAY"},
    {195, Str("General Messages"), "MSGBASNAME"},
    {236, Le(1, 1), "MSGBASENUM"},
    {237, Str("Misc. Files"), "FILNAME"},
    {278, Le(1, 1), "FILNUM"},
    {279, Le(1, 1), "NODENUM"},
    {280, "@", "CONFTAG"},
    {281, Str("Default"), "CONFNAM"},
    {326, Le(23, 2), "MSGNUM"},
    {328, Le(58, 2), "HIMSG"},
    {330, Le(255, 1), "MAXLINES"},
    {331, Le(500, 2), "DELAYT"},
    {333, Str("^4[Pause]"), "PAUSE"},
    {414, Str("|09More (Y/n/c)? "), "CONTINUE"},
    {495, Le(2365, 4), "SYSCALNUM"},
    {499, "M", "GENDER"},
    {500, Str("Kettle Hill BBS"), "BBSNAME"},
    {541, Str("555-014-2400"), "BBSPHONE"},
    {554, Str("Orla Fen"), "SYSOPNAME"},
    {585, Le(210, 2), "PCR"},
    {587, Le(100, 4), "BALANCE"},
    {591, Str("2400"), "BAUDRATE"},
    {597, Le(100, 4), "TIMELEFT"},
    {601, Le(10, 2), "DLONEDAY"},
    {603, Le(200, 2), "DLKONEDAY"},
    {605, Le(23, 4), "CREDITS"},
    {609, Le(0, 4), "DEBITS"},
    {613, Le(30, 2), "DAYSEXP"},
    {615, Le(10, 2), "MSGLEFT"},
};

void expect_field(const std::vector<std::uint8_t>& file, const FieldBytes& f) {
  // The check must come before the iterators are formed, because a short file would put them past
  // its end. A failed ASSERT leaves only this function, so the caller's loop goes on with the next
  // field.
  ASSERT_LE(f.offset + f.bytes.size(), file.size()) << f.field;
  const std::string actual(file.begin() + static_cast<std::ptrdiff_t>(f.offset),
                           file.begin() + static_cast<std::ptrdiff_t>(f.offset + f.bytes.size()));
  EXPECT_EQ(actual, f.bytes) << f.field << " at " << f.offset;
}

TEST_F(SetupTest, QuittingAtOnceSavesTheDefaultsAndTheHostsValues) {
  h.write_host();
  // Taken before the run, so that the figure in the file can be compared with one from about the
  // same moment.
  const std::int32_t free_before = h.dos().DiskFree();
  EXPECT_EQ(run("C:\\BBS"), 0);
  const std::vector<std::uint8_t> file = saved();
  ASSERT_EQ(file.size(), 617u);
  for (const FieldBytes& f : kDefaultBytes) expect_field(file, f);
  // FREEK, measured at start-up; the disk may have changed a little since.
  const std::int32_t freek =
      static_cast<std::int32_t>(file[322] | file[323] << 8 | file[324] << 16 | file[325] << 24);
  EXPECT_NEAR(freek, free_before, 64 << 20);
  EXPECT_EQ(h.dos().GetDir(), h.root().string());
  // The host's files are read from BBS, but the result belongs in the starting directory.
  EXPECT_FALSE(fs::exists(h.at("BBS/TINCTA.CFG")));
}

TEST_F(SetupTest, EditsReachTheirFieldsInTheSavedFile) {
  h.write_host();
  EXPECT_EQ(run("BBS", "aFred\rKs99\rO115200\rJc\rH 5\rI3\r1New Board\r555-999-0000\rNew Op\rQ"),
            0);
  const std::vector<std::uint8_t> file = saved();
  ASSERT_EQ(file.size(), 617u);
  const FieldBytes edited[] = {
      {0, Str("Fred"), "HANDLE"},
      {160, Le(99, 1), "SL"},
      {161, Le(50, 1), "DSL"},
      {195, Str("Message Base 5"), "MSGBASNAME"},
      {236, Le(5, 1), "MSGBASENUM"},
      {237, Str("File Base 3"), "FILNAME"},
      {278, Le(3, 1), "FILNUM"},
      {280, "C", "CONFTAG"},
      {281, Str("Computing"), "CONFNAM"},
      {500, Str("New Board"), "BBSNAME"},
      {541, Str("555-999-0000"), "BBSPHONE"},
      {554, Str("New Op"), "SYSOPNAME"},
      {591, Str("11520"), "BAUDRATE"},
  };
  for (const FieldBytes& f : edited) expect_field(file, f);
}

TEST_F(SetupTest, PagesTwoAndThreeSaveToo) {
  h.write_host();
  for (const char* key : {"2", "3"}) {
    // Otherwise the file saved after key 2 would hide a failure to save after key 3.
    fs::remove(h.at("TINCTA.CFG"));
    EXPECT_EQ(run("BBS", key), 0);
    EXPECT_TRUE(h.screen_shows("Page 2 selected, Exiting Anyway"));
    EXPECT_EQ(saved().size(), 617u);
  }
}

TEST_F(SetupTest, ASecondRunReplacesTheOldFileWhole) {
  h.write_host();
  // The old file is longer than the record, so overwriting it in place without cutting it would
  // leave 1000 - 617 = 383 old bytes at the end.
  write_bytes(h.at("TINCTA.CFG"), std::vector<std::uint8_t>(1000, 0xEE));
  EXPECT_EQ(run("BBS"), 0);
  const std::vector<std::uint8_t> file = saved();
  ASSERT_EQ(file.size(), 617u);
  expect_field(file, kDefaultBytes[0]);
}

TEST(SetupEnd, NothingIsSavedWhenTheProgramEndsEarly) {
  // In both scripts the new handle has already been accepted when the program ends, so a missing
  // file shows that the edits were dropped and not saved on the way out.
  const std::pair<const char*, int> cases[] = {
      {" BBS\raFred\rI", 2},   // a picker's file is missing
      {" BBS\raFred\r", 255},  // Ctrl-Break, or the keyboard gone
  };
  for (const auto& [keys, exit_code] : cases) {
    SCOPED_TRACE(keys);
    ConfigHarness h;
    h.write_host();
    fs::remove(h.at("BBS/DATA/FBASES.DAT"));
    h.keys(keys);
    EXPECT_EQ(h.run_setup(), exit_code);
    EXPECT_FALSE(fs::exists(h.at("TINCTA.CFG")));
  }
}

TEST_F(SetupTest, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
  h.write_host();
  const std::vector<std::uint8_t> old(617, 0x55);
  write_bytes(h.at("TINCTA.CFG"), old);
  // This stands in for the write step of the save and fails as a full disk does, with -1 and
  // ENOSPC in errno.
  h.state().write_steps.write = [](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  EXPECT_EQ(run("BBS"), 101);
  EXPECT_EQ(saved(), old);
  const std::vector<std::string> names = h.entries();
  // The listing must be exact, because a partly written file under another name would be visible
  // only here.
  EXPECT_EQ(names, (std::vector<std::string>{"BBS", "TINCTA.CFG"}));
}

TEST_F(SetupTest, AReadOnlyFileIsNotReplacedAndTheReportNamesItBelowThePrompt) {
  h.write_host();
  const std::vector<std::uint8_t> old(617, 0x55);
  write_bytes(h.at("TINCTA.CFG"), old);
  // Removes the write permission from the file alone. Renaming a new file over it needs permission
  // on the directory only, so the old file's mode would not stop such a replacement by itself.
  fs::permissions(h.at("TINCTA.CFG"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(run("BBS"), 5);
  EXPECT_EQ(saved(), old);
  EXPECT_EQ(h.row(22), "Enter selection (A-O), [Q]uit :") << h.dump();
  // The report contains the full path and may run past column 80, so the rows are read as one
  // text. Starting at row 23 shows that it began on a new line and did not overwrite the prompt.
  EXPECT_EQ(rows_from(23),
            "Runtime error 5: file access denied (" + h.at("TINCTA.CFG").string() + ")")
      << h.dump();
}

// The menu's commands come back to the starting directory; when it has gone, the report
// names it.
TEST_F(SetupTest, AVanishedStartingDirectoryIsNamedInTheReport) {
  const std::pair<const char*, const char*> cases[] = {
      {"security levels", "Kx"},
      {"message base", "H 1\r"},  // a key for the pause after 24 bases
      {"file base", "I1\r"},
      {"conference", "Jc\r"},
  };
  for (const auto& [what, keys] : cases) {
    SCOPED_TRACE(what);
    ConfigHarness fresh;
    fresh.write_host();
    fresh.enter_menu_state();
    // A path that was never created takes the place of the vanished directory. Each command does
    // its own work first and fails only when it tries to return there.
    fresh.state().ORIGPATH = fresh.at("gone").string();
    fresh.keys(keys);
    EXPECT_EQ(fresh.run([&] { run_menu(fresh.state()); }), 3);
    bool shown = false;
    const std::string report = "Runtime error 3: path not found (" + fresh.state().ORIGPATH + ")";
    // The report's row depends on how much the command printed, so every row is tried. Equality
    // with a whole row means the report must start in the first column and fit on one line.
    for (int y = 0; y < 25; ++y) shown = shown || fresh.row(y) == report;
    EXPECT_TRUE(shown) << fresh.dump();
  }
}

TEST_F(SetupTest, ASymbolicLinkStaysALinkAndItsTargetIsWritten) {
  h.write_host();
  fs::create_directories(h.at("kept"));
  write_bytes(h.at("kept/sample.cfg"), std::vector<std::uint8_t>(10, 1));
  // The link's target is relative and so is resolved from the root, where the link lies. A save
  // that renamed a new file over the link would turn it into a plain file and leave the target
  // with its 10 bytes.
  fs::create_symlink("kept/sample.cfg", h.at("TINCTA.CFG"));
  EXPECT_EQ(run("BBS"), 0);
  EXPECT_TRUE(fs::is_symlink(h.at("TINCTA.CFG")));
  EXPECT_EQ(read_bytes(h.at("kept/sample.cfg")).size(), 617u);
}

}  // namespace
}  // namespace tincta::testing
