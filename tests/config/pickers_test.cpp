// The base and conference pickers, each on a host installation of its own.
#include "config/pickers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/setpage1.h"
#include "tests/config/config_harness.h"

namespace tincta::testing {
namespace {

using V = SubstitutionValues;
using namespace std::literals;

// Drives the message base, file base and conference pickers with scripted keys against list files
// written for the test, then checks the screen, the stored choice, the current directory or the
// exit code. set_up must come first, since it writes the host files and puts the state where the
// menu would have it; pick then queues the keys and runs one picker on that state. The harness,
// with its files, screen and state, lasts for the whole test, so tests that loop rewrite what a
// case depends on.
class PickerTest : public ::testing::Test {
 protected:
  void set_up(const HostFixture& host = HostFixture{}) {
    h.write_host(host);
    h.enter_menu_state(host);
  }

  // Returns 0 when the picker comes back and the exit code when it ends the program. Old keys are
  // dropped before the new ones are queued, as the other order would lose both.
  template <typename Picker>
  int pick(Picker picker, std::string_view keys, std::uint8_t typed = 'h') {
    h.backend().discard_typeahead();  // what an earlier run left unread
    h.keys(keys);
    return h.run([&] { picker(h.state(), typed); });
  }

  ConfigHarness h;
};

// What tells the two base pickers apart.
struct BasePicker {
  const char* what;
  void (*pick)(SetupState&, std::uint8_t);
  const char* file;
  std::vector<std::uint8_t> (*file_of)(const std::vector<std::string>&);
  const char* prompt;
  // Pointers to members, so that one loop can check the number and name of either picker as
  // values.*p.number and values.*p.name.
  std::uint8_t V::*number;
  std::string V::*name;
  int menu_row;  // counted from 0
  const char* menu_label;
};

const BasePicker kBasePickers[] = {
    {"message bases", pick_message_base, "MBASES.DAT", message_base_file,
     " Please Choose a Default Message Base : ", &V::MMSGBASENUM, &V::MMSGBASNAME, 13,
     "H. Message Base   : "},
    {"file bases", pick_file_base, "FBASES.DAT", file_base_file,
     " Please Choose a Default File Base : ", &V::MFILNUM, &V::MFILNAME, 14,
     "I. File Base      : "},
};

void write_bases(ConfigHarness& h, const BasePicker& p, const std::vector<std::uint8_t>& bytes) {
  write_bytes(h.at("BBS/DATA") / p.file, bytes);
}

TEST_F(PickerTest, BaseListShowsNumberedNamesInColourAndStoresTheChoice) {
  set_up();
  for (const BasePicker& p : kBasePickers) {
    SCOPED_TRACE(p.what);
    write_bases(h, p, p.file_of(numbered_names("Base ", 12)));
    h.enter_menu_state();
    ASSERT_EQ(pick(p.pick, "3\r"), 0);
    EXPECT_EQ(h.row(0), ":NNN: Base Name");
    EXPECT_EQ(h.row(1), ":===:==============================");
    // Two heading rows come first, so base n stands on row n + 1 and the prompt after 12 bases is
    // on row 14.
    EXPECT_EQ(h.row(2), " 1   Base 1");
    EXPECT_EQ(h.row(8), " 7   Base 7");
    EXPECT_EQ(h.row(13), " 12  Base 12");
    EXPECT_EQ(h.row(14), std::string(p.prompt) + "3");
    EXPECT_EQ(h.attr(0, 0), 0x09);
    EXPECT_EQ(h.attr(1, 0), 0x0F);
    EXPECT_EQ(h.attr(6, 0), 0x0B);
    EXPECT_EQ(h.attr(1, 2), 0x0F);  // number in white
    EXPECT_EQ(h.attr(5, 2), 0x0E);  // name in yellow
    EXPECT_EQ(h.attr(1, 14), 0x09);
    EXPECT_EQ(h.state().values.*p.number, 3);
    EXPECT_EQ(h.state().values.*p.name, "Base 3");
    EXPECT_EQ(h.dos().GetDir(), h.state().ORIGPATH);
  }
}

TEST_F(PickerTest, EntryNumbersFillThreeColumns) {
  HostFixture host;
  host.message_bases = numbered_names("Base ", 130);
  set_up(host);
  // The leading space answers the pause. One is enough for 130 bases; a second pause would swallow
  // the 1 of 128.
  ASSERT_EQ(pick(pick_message_base, " 128\r"), 0);
  EXPECT_NE(h.find_row(" 128 Base 128"), 0) << h.dump();
  EXPECT_NE(h.find_row(" 130 Base 130"), 0) << h.dump();
  EXPECT_EQ(h.state().values.MMSGBASNAME, "Base 128");

  host.message_bases = numbered_names("Base ", 45);
  set_up(host);
  ASSERT_EQ(pick(pick_message_base, " 7\r"), 0);
  EXPECT_NE(h.find_row(" 42  Base 42"), 0) << h.dump();
  EXPECT_EQ(h.state().values.MMSGBASNAME, "Base 7");
}

// Base numbers are one byte: a longer list is offered up to base 255.
TEST_F(PickerTest, AListOfMoreThan255BasesOffersTheFirst255) {
  HostFixture host;
  host.message_bases = numbered_names("Base ", 260);
  set_up(host);
  // 256 does not fit in a byte and is asked for again, though the file holds 260 records; 255 is
  // then taken.
  ASSERT_EQ(pick(pick_message_base, " 256\r255\r"), 0);
  // find_row counts from 1 and row from 0, so row(last) is the line below the match.
  const int last = h.find_row(" 255 Base 255");
  ASSERT_NE(last, 0) << h.dump();
  EXPECT_EQ(h.row(last), " Please Choose a Default Message Base : 256");
  EXPECT_EQ(h.row(last + 1), " Please Choose a Default Message Base : 255");
  EXPECT_EQ(h.state().values.MMSGBASENUM, 255);
  EXPECT_EQ(h.state().values.MMSGBASNAME, "Base 255");
}

TEST_F(PickerTest, ThirtyBasesPauseOnceAfterTheTwentyFourth) {
  set_up();
  ASSERT_EQ(pick(pick_message_base, ""), 255);  // the keys run out at the pause
  const int last = h.find_row(" 24  Message Base 24");
  ASSERT_NE(last, 0) << h.dump();
  EXPECT_EQ(h.row(last), " -- Pause -- ^C");
  EXPECT_FALSE(h.screen_shows("Message Base 25"));

  // Any key goes on, an extended one after both its codes; the next entry is written
  // over the pause, and the rest follow without another.
  for (std::string_view key : {" "sv, "\0P"sv}) {
    set_up();
    // The string is built from a view because the extended key begins with a zero byte, which
    // would end a C string. Its P must be read together with the zero, or it would stand in front
    // of the 30.
    ASSERT_EQ(pick(pick_message_base, std::string(key) + "30\r"), 0) << h.dump();
    EXPECT_EQ(h.backend().keys_left(), 0u);
    const int row = h.find_row(" 24  Message Base 24");
    ASSERT_NE(row, 0) << h.dump();
    for (int i = 25; i <= 30; ++i)
      EXPECT_EQ(h.row(row + i - 25),
                " " + std::to_string(i) + "  Message Base " + std::to_string(i));
    EXPECT_EQ(h.row(row + 6), " Please Choose a Default Message Base : 30");
    EXPECT_FALSE(h.screen_shows("Pause"));
    EXPECT_EQ(h.state().values.MMSGBASENUM, 30);
    EXPECT_EQ(h.state().values.MMSGBASNAME, "Message Base 30");
  }
}

TEST_F(PickerTest, AChoiceBeyondTheLastPicksTheLastAndTheMenuShowsIt) {
  HostFixture host;
  host.message_bases = numbered_names("Board ", 12);
  set_up(host);
  SETPAGE1(h.state());
  // H opens the picker, 40 is cut to the last base, 12, and Q leaves the menu. Twelve bases bring
  // no pause, so no key is spent on one.
  h.keys("H40\rQ");
  ASSERT_EQ(h.run([&] { run_menu(h.state()); }), 0);
  EXPECT_EQ(h.state().values.MMSGBASENUM, 12);
  EXPECT_EQ(h.state().values.MMSGBASNAME, "Board 12");
  EXPECT_EQ(h.row(13), "H. Message Base   : #12 Board 12");
}

// Base 0 (the only choice an empty list offers) is stored, and reads no name: the name
// held before stays with it.
TEST_F(PickerTest, BaseZeroIsStoredWithTheNameHeldBefore) {
  set_up();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> (*file)(const BasePicker&);
    const char* keys;
    // Counted from 1: two heading rows plus the bases put the prompt on row 3 for an empty list
    // and on row 8 for five bases.
    int prompt_row;
  };
  // A part of a record counts as no base, so 200 bytes offer only 0, and the 3 or 1 typed in the
  // first two cases is lowered to 0.
  const Case cases[] = {
      {"an empty file", [](const BasePicker&) { return std::vector<std::uint8_t>{}; }, "3\r", 3},
      {"a file shorter than one record",
       [](const BasePicker&) { return std::vector<std::uint8_t>(200, 'x'); }, "1\r", 3},
      {"a choice of 0", [](const BasePicker& p) { return p.file_of(numbered_names("Base ", 5)); },
       "0\r", 8},
  };
  for (const BasePicker& p : kBasePickers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.what) + ", " + c.what);
      write_bases(h, p, c.file(p));
      h.enter_menu_state();
      // Values that differ from the expected 0 and from the names in the file show that the number
      // was written and the name was not.
      h.state().values.*p.number = 7;
      h.state().values.*p.name = "Chosen Before";
      ASSERT_EQ(pick(p.pick, c.keys), 0);
      EXPECT_EQ(h.state().values.*p.number, 0);
      EXPECT_EQ(h.state().values.*p.name, "Chosen Before");
      EXPECT_EQ(h.dos().GetDir(), h.state().ORIGPATH);
      EXPECT_EQ(h.row(c.prompt_row - 1), std::string(p.prompt) + c.keys[0]);
      SETPAGE1(h.state());
      EXPECT_EQ(h.row(p.menu_row), std::string(p.menu_label) + "#0 Chosen Before") << h.dump();
    }
  }
}

TEST_F(PickerTest, ABaseChoiceThatIsNoByteAsksAgain) {
  set_up();
  ASSERT_EQ(pick(pick_file_base, "two\r256\r2\r", 'i'), 0);
  EXPECT_EQ(h.state().values.MFILNUM, 2);
  EXPECT_EQ(h.state().values.MFILNAME, "File Base 2");
  const int first = h.find_row(" Please Choose a Default File Base : two");
  ASSERT_NE(first, 0) << h.dump();
  EXPECT_EQ(h.row(first), " Please Choose a Default File Base : 256");
  EXPECT_EQ(h.row(first + 1), " Please Choose a Default File Base : 2");
}

struct MissingCase {
  const char* what;
  void (*pick)(SetupState&, std::uint8_t);
  const char* file;
};

const MissingCase kMissingCases[] = {
    {"message bases", pick_message_base, "MBASES.DAT"},
    {"file bases", pick_file_base, "FBASES.DAT"},
    {"conferences", pick_conference, "CONFRENC.DAT"},
};

TEST_F(PickerTest, AMissingListFileEndsWithExitCode2) {
  for (const MissingCase& c : kMissingCases) {
    SCOPED_TRACE(c.what);
    // Restores the file that the case before removed, so just one is missing at a time.
    set_up();
    std::filesystem::remove(h.at("BBS/DATA") / c.file);
    // The count runs on through the cases, so only the difference belongs to this run.
    const int bells = h.backend().bells();
    EXPECT_EQ(pick(c.pick, "1\r", 'x'), 2);
    EXPECT_TRUE(h.screen_shows(std::string("File \"") + c.file + "\" Not Found")) << h.dump();
    EXPECT_EQ(h.backend().bells() - bells, 3);
  }
}

TEST_F(PickerTest, AMissingDataDirectoryEndsWithExitCode2) {
  for (const MissingCase& c : kMissingCases) {
    SCOPED_TRACE(c.what);
    set_up();
    std::filesystem::remove_all(h.at("BBS/DATA"));
    EXPECT_EQ(pick(c.pick, "1\r", 'x'), 2);
    EXPECT_TRUE(h.screen_shows("Path \"" + h.state().DDATAPATH + "\" Not Found")) << h.dump();
  }
}

TEST_F(PickerTest, ConferenceListShowsOnlyNamedConferencesInOrder) {
  set_up();
  ASSERT_EQ(pick(pick_conference, "c\r", 'j'), 0);
  EXPECT_EQ(h.row(0), "N:Conference Name");
  EXPECT_EQ(h.row(1), "=:=========================================");
  // Entries A and B have no name and take no row, so C follows @ directly.
  EXPECT_EQ(h.row(2), "@ Main Board");
  EXPECT_EQ(h.row(3), "C Computing");
  EXPECT_EQ(h.row(4), "Please Choose a Conference : c");
  EXPECT_EQ(h.attr(0, 0), 0x0F);
  EXPECT_EQ(h.attr(1, 0), 0x09);
  EXPECT_EQ(h.attr(2, 0), 0x0B);
  EXPECT_EQ(h.attr(0, 2), 0x0F);
  EXPECT_EQ(h.attr(2, 2), 0x0B);
  EXPECT_EQ(h.attr(0, 4), 0x09);
  EXPECT_EQ(h.state().values.MCONFTAG, 'C');
  EXPECT_EQ(h.state().values.MCONFNAM, "Computing");
  EXPECT_EQ(h.dos().GetDir(), h.state().ORIGPATH);
}

TEST_F(PickerTest, ConferenceChoiceIsTheFirstCharacterOfTheLine) {
  struct Case {
    const char* keys;
    std::uint8_t tag;
    const char* name;
  };
  // The characters ? and [ are the direct neighbours of the range, so they test both of its ends.
  const Case cases[] = {
      {"ABC\r", 'A', ""},  // a letter without a conference: its empty name
      {"@\r", '@', "Main Board"},
      {"computing\r", 'C', "Computing"},
      // characters outside '@' to 'Z' (an empty line included) ask again
      {"1\r\r?\r[\rc\r", 'C', "Computing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    set_up();
    ASSERT_EQ(pick(pick_conference, c.keys, 'J'), 0);
    EXPECT_EQ(h.state().values.MCONFTAG, c.tag);
    EXPECT_EQ(h.state().values.MCONFNAM, c.name);
    EXPECT_EQ(h.backend().keys_left(), 0u);
  }
  // These rows are the screen of the last case, so it must stay last. Its five answers fill rows 4
  // to 8, and on row 5 the prompt's final blank is lost to trimming.
  EXPECT_EQ(h.row(4), "Please Choose a Conference : 1");
  EXPECT_EQ(h.row(5), "Please Choose a Conference :");
  EXPECT_EQ(h.row(8), "Please Choose a Conference : c");
}

TEST_F(PickerTest, AShortConferenceFileIsARunTimeError) {
  set_up();
  // One byte short ends the program here, while a base list that is too short merely counts as
  // empty.
  write_bytes(h.at("BBS/DATA/CONFRENC.DAT"), std::vector<std::uint8_t>(kConfRecSize - 1, 0));
  EXPECT_EQ(pick(pick_conference, "c\r", 'j'), 100);
}

}  // namespace
}  // namespace tincta::testing
