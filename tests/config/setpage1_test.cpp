// The menu page and the key loop's commands, on the headless console.
#include "config/setpage1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/config/config_harness.h"

namespace tincta::testing {
namespace {

using V = SubstitutionValues;
using namespace std::literals;

// Feeds scripted keystrokes to the configuration menu on a headless console and checks the painted
// rows, colours, cursor and stored values. The constructor writes the host's files and prepares
// the state, so a test can paint or run at once. run_menu paints the page, queues the keys and
// runs the loop until the menu ends or the keys run out, which gives 255. Edits stay in the shared
// state from one run to the next within a test. expect_repainted_page paints over the screen it
// compares, so checks of the earlier screen must come before it.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    h.write_host();
    h.enter_menu_state();
  }

  // Paints the page, then runs the menu on `keys`; the exit code (0 when the menu ended).
  int run_menu(std::string_view keys) {
    h.console().SetTextAttr(0x09);  // as the host-directory prompt leaves it
    SETPAGE1(h.state());
    h.backend().discard_typeahead();  // what an earlier run left unread
    // The new keys are queued after the old ones are discarded; the other way round they would be
    // thrown away too.
    h.keys(keys);
    return h.run([&] { tincta::run_menu(h.state()); });
  }

  // The screen is exactly a freshly painted page of the current values.
  void expect_repainted_page() {
    // Screen and cursor are captured before SETPAGE1 overwrites them, and its fresh page then
    // serves as the reference. An echoed key, a leftover prompt or an edited value not yet painted
    // shows up as a difference.
    const std::string shown = h.dump();
    const Point cursor = h.screen().cursor;
    SETPAGE1(h.state());
    EXPECT_EQ(shown, h.dump());
    EXPECT_EQ(cursor, h.screen().cursor);
  }

  ConfigHarness h;
};

// Rows as they read on screen, without trailing blanks or colour codes. The pause value is stored
// as "^4[Pause]", for instance, but its row shows only "[Pause]".
const char* const kPageRows[] = {
    "Tincta Configuration   [1/1]",
    "",
    "1. BBS Info       : Kettle Hill BBS",
    "   - BBS Phone    : 555-014-2400",
    "   - Sysop        : Orla Fen",
    "",
    "A. Handle/Alias   : Sysop",
    "B. Real Name      : John Doe",
    "C. Street Address : 0000 N. Main St.",
    "D. City,State     : Tolvaro, AZ",
    "E. ZipCode        : 00000-0000",
    "F. Phone Number   : 000-000-0000",
    "G. Last Call Date : 02/26/93",
    "H. Message Base   : #1 General Messages",
    "I. File Base      : #1 Misc. Files",
    "J. Conference     : \"@\" Default",
    "K. SL  : 50  DSL  : 50",
    "L. Node Number    : 1",
    "M. Pause          : [Pause]",
    "N. Continue?      : More (Y/n/c)?",
    "O. Baud Rate      : 2400",
    "",
    "Enter selection (A-O), [Q]uit :",
};

TEST_F(MenuTest, PageShowsEveryValueOnItsRow) {
  SETPAGE1(h.state());
  // h.row counts from 0, while the console's WhereX and WhereY count from 1, so page row y is
  // h.row(y - 1) and h.row(23) is the empty line below the prompt.
  for (int y = 1; y <= 23; ++y) EXPECT_EQ(h.row(y - 1), kPageRows[y - 1]) << "row " << y;
  EXPECT_EQ(h.row(23), "");
  EXPECT_EQ(h.console().WhereY(), 23);
  EXPECT_EQ(h.console().WhereX(), 33);  // right behind "[Q]uit : "
}

// Column and row are 1-based, as on the page, and the test takes 1 off each for h.attr. In the
// attribute the low four bits are the foreground and the higher ones the background, so 0x0E is
// yellow on black.
struct CellColour {
  int x, y;
  std::uint8_t attr;
  const char* what;
};

// Neighbouring cells pin the exact place where a colour changes: on row 16 the quote in column 21
// is yellow, the tag in 22 light cyan and the closing quote in 23 yellow again.
const CellColour kPageColours[] = {
    {1, 1, 0x0E, "title, yellow"},
    {1, 3, 0x0E, "board label, yellow"},
    {22, 3, 0x0E, "board name"},
    {4, 4, 0x0B, "phone label, light cyan"},
    {19, 4, 0x0E, "phone label's colon, yellow"},
    {1, 7, 0x07, "caller labels, light grey"},
    {22, 7, 0x0E, "caller values, yellow"},
    {21, 14, 0x0E, "base number sign"},
    {22, 14, 0x0E, "base number, written plain in yellow"},
    {24, 14, 0x0E, "base name"},
    {21, 16, 0x0E, "conference quote"},
    {22, 16, 0x0B, "conference tag, light cyan"},
    {23, 16, 0x0E, "closing quote, yellow"},
    {25, 16, 0x0E, "conference name"},
    {1, 17, 0x07, "SL label"},
    {10, 17, 0x0E, "SL value"},
    {14, 17, 0x07, "DSL label"},
    {21, 17, 0x0E, "DSL value"},
    {21, 18, 0x0E, "node number"},
    {22, 19, 0x09, "pause prompt in its own colour"},
    {22, 20, 0x09, "continue prompt in its own colour"},
    {1, 23, 0x09, "selection prompt, light blue"},
};

TEST_F(MenuTest, PageColoursFollowTheCodes) {
  SETPAGE1(h.state());
  for (const CellColour& c : kPageColours)
    EXPECT_EQ(h.attr(c.x - 1, c.y - 1), c.attr) << c.what << "\n" << h.dump();
  // The page leaves light blue switched on, and prompts such as the one for the security levels
  // start in that colour.
  EXPECT_EQ(h.console().TextAttr(), 0x09);
}

TEST_F(MenuTest, SecurityLevelKeepsTheDslLabelInPlace) {
  // 50 is followed by two blanks and 100 by one, so both put the DSL label in column 14. A
  // one-digit level also gets two blanks, which puts the label in column 13.
  const std::pair<std::uint8_t, const char*> cases[] = {
      {5, "K. SL  : 5  DSL  : 50"},
      {50, "K. SL  : 50  DSL  : 50"},
      {100, "K. SL  : 100 DSL  : 50"},
  };
  for (const auto& [sl, text] : cases) {
    h.state().values.MSL = sl;
    SETPAGE1(h.state());
    EXPECT_EQ(h.row(16), text);
  }
}

TEST_F(MenuTest, CodesInsideAValueColourTheRestOfTheRow) {
  h.state().values.MBBSNAME = "Kettle^3Hill";
  SETPAGE1(h.state());
  // The two characters of ^3 take no room on screen: "Kettle" fills indexes 21 to 26 and "Hill"
  // starts at 27, already in light cyan.
  EXPECT_EQ(h.row(2), "1. BBS Info       : KettleHill");
  EXPECT_EQ(h.attr(21, 2), 0x0E);
  EXPECT_EQ(h.attr(27, 2), 0x0B);
}

// The prompt is given with its exact trailing blank, or none, because ^C is expected directly
// behind it. The member pointer lets one loop check whichever string the command edits.
struct TextCommand {
  char typed;
  const char* prompt;
  std::size_t capacity;
  std::string V::*value;
};

// Upper and lower case letters take turns, so the table exercises both without listing each
// command twice.
const TextCommand kTextCommands[] = {
    {'1', "BBS Name : ", 40, &V::MBBSNAME},
    {'a', "Alias : ", 36, &V::MHANDLE},
    {'B', "Real Name : ", 36, &V::MREALNAME},
    {'c', "Address : ", 30, &V::MSTREETAD},
    {'D', "City, State : ", 30, &V::MCITYSTAT},
    {'e', "ZipCode (#####-####) : ", 10, &V::MZIPCODE},
    {'F', "Phone (###-###-####) : ", 12, &V::MPHONE},
    {'g', "Last Call Date (XX/XX/XX): ", 8, &V::MLASTON},
    {'M', "Pause : ", 80, &V::MPAUSE},
    {'n', "Continue(Y/n/c) :", 80, &V::MCONTINUE},
    {'O', "Baud Rate : ", 5, &V::MBAUDRATE},
};

// The key is echoed as typed on the selection row, and the prompt waits with the cursor
// right behind it (the console shows ^C where the cursor stood when the keys ran out).
TEST_F(MenuTest, TextCommandsEchoTheKeyAndPrompt) {
  for (const TextCommand& c : kTextCommands) {
    SCOPED_TRACE(c.prompt);
    // No Enter follows the key, so the command is still waiting for its line when the keys run
    // out.
    EXPECT_EQ(run_menu(std::string(1, c.typed)), 255);
    EXPECT_EQ(h.row(22), std::string("Enter selection (A-O), [Q]uit : ") + c.typed);
    EXPECT_EQ(h.row(23), std::string(c.prompt) + "^C");
  }
}

TEST_F(MenuTest, TextCommandsKeepAtMostTheirCapacityAndRepaint) {
  for (const TextCommand& c : kTextCommands) {
    SCOPED_TRACE(c.prompt);
    std::string typed(c.capacity + 3, 'w');
    // Running through the alphabet shows which characters were kept, not just how many. The zip
    // code holds 10, so 13 are typed, "abcdefghijklm", and "abcdefghij" must remain.
    for (std::size_t i = 0; i < typed.size(); ++i) typed[i] = static_cast<char>('a' + i % 26);
    std::string keys = std::string(1, c.typed) + typed + "\r";
    // Without these two Enters the final Q would become part of the phone number and the run would
    // end with 255.
    if (c.typed == '1') keys += "\r\r";  // the phone and the sysop too
    EXPECT_EQ(run_menu(keys + "Q"), 0);
    EXPECT_EQ(h.state().values.*c.value, typed.substr(0, c.capacity));
    EXPECT_EQ(h.backend().keys_left(), 0u);
    expect_repainted_page();
  }
}

TEST_F(MenuTest, BaudRateOf115200Keeps11520) {
  // The five-character limit drops the sixth digit; the entry as a whole is not refused.
  EXPECT_EQ(run_menu("O115200\rQ"), 0);
  EXPECT_EQ(h.state().values.MBAUDRATE, "11520");
  EXPECT_EQ(h.row(20), "O. Baud Rate      : 11520");
}

TEST_F(MenuTest, AnEmptyLineEmptiesTheValue) {
  // Enter alone stores an empty string; the old value is not kept as a default.
  EXPECT_EQ(run_menu("a\rQ"), 0);
  EXPECT_EQ(h.state().values.MHANDLE, "");
  EXPECT_EQ(h.row(6), "A. Handle/Alias   :");
}

TEST_F(MenuTest, BoardInfoAsksForNamePhoneAndSysopInTurn) {
  EXPECT_EQ(run_menu("1New Board\r555-123-4567\r"), 255);
  // find_row returns a 1-based row, or 0 when nothing matches, so h.row(name_row) is the row just
  // below the match. The row is looked up because the third prompt no longer fits on the screen
  // and scrolls it.
  const int name_row = h.find_row("BBS Name : New Board");
  ASSERT_NE(name_row, 0) << h.dump();
  EXPECT_EQ(h.row(name_row), "BBS Phone Number (###-###-####) : 555-123-4567");
  EXPECT_EQ(h.row(name_row + 1), "SysOp Name : ^C");

  EXPECT_EQ(run_menu("1New Board\r555-123-4567\rNew Sysop\rQ"), 0);
  EXPECT_EQ(h.state().values.MBBSNAME, "New Board");
  EXPECT_EQ(h.state().values.MBBSPHONE, "555-123-4567");
  EXPECT_EQ(h.state().values.MSYSOPNAME, "New Sysop");
  expect_repainted_page();
}

TEST_F(MenuTest, SecurityLevelsAskWhichLevelInColour) {
  EXPECT_EQ(run_menu("k"), 255);
  EXPECT_EQ(h.row(22), "Enter selection (A-O), [Q]uit : k");
  EXPECT_EQ(h.row(23), "[S]L or [D]SL : ^C");
  EXPECT_EQ(h.attr(0, 23), 0x09);
  EXPECT_EQ(h.attr(1, 23), 0x0B);
  EXPECT_EQ(h.attr(2, 23), 0x09);

  EXPECT_EQ(run_menu("Ks"), 255);
  const int level_row = h.find_row("[S]L or [D]SL : s");
  ASSERT_NE(level_row, 0) << h.dump();
  EXPECT_EQ(h.row(level_row), "SL : ^C");
}

struct LevelCase {
  // A string_view keeps the 0 byte of an extended key; a plain C string would end there.
  std::string_view keys;
  std::uint8_t sl, dsl;
  const char* what;
};

// Keys other than S and D return to the menu without asking for a number. In "K\0H" the 0 and the
// H are one key; taken apart, the H would open the message base command.
const LevelCase kLevelCases[] = {
    {"KS80\r"sv, 80, 50, "S sets the SL"},           {"ks80\r"sv, 80, 50, "s too"},
    {"Kd90\r"sv, 50, 90, "D sets the DSL"},          {"K\0H"sv, 50, 50, "an arrow chooses nothing"},
    {"KX"sv, 50, 50, "another key chooses nothing"},
};

TEST_F(MenuTest, SecurityLevelsSetTheLevelChosen) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(c.what);
    // Puts both levels back to 50, so that a level set by one case cannot show up in the next.
    h.enter_menu_state();
    EXPECT_EQ(run_menu(std::string(c.keys) + "Q"), 0);
    EXPECT_EQ(h.state().values.MSL, c.sl);
    EXPECT_EQ(h.state().values.MDSL, c.dsl);
    EXPECT_EQ(h.backend().keys_left(), 0u);
    // The command must end in the starting directory even when no level was chosen.
    EXPECT_EQ(h.dos().GetDir(), h.state().ORIGPATH);
    expect_repainted_page();
  }
}

TEST_F(MenuTest, NodeNumberIsReadAsANumber) {
  EXPECT_EQ(run_menu("L"), 255);
  EXPECT_EQ(h.row(23), "Node Number : ^C");
  EXPECT_EQ(run_menu("l7\rQ"), 0);
  EXPECT_EQ(h.state().values.MNODENUM, 7);
  EXPECT_EQ(h.row(17), "L. Node Number    : 7");
}

// A number prompt answered with something that does not fit a one-byte value asks again
// instead of ending the program and losing the edits.
TEST_F(MenuTest, NumberPromptsAskAgainUntilANumberFits) {
  // Letters, 300, -1, an empty line and a line of blanks are all refused, while 255, the largest
  // one-byte value, is accepted.
  const std::pair<const char*, std::uint8_t> cases[] = {
      {"Labc\r9\r", 9}, {"L300\r12\r", 12}, {"L-1\r3\r", 3}, {"L\r  \r255\r", 255}};
  for (const auto& [keys, node] : cases) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(run_menu(std::string(keys) + "Q"), 0);
    EXPECT_EQ(h.state().values.MNODENUM, node);
  }
  EXPECT_EQ(run_menu("Labc\r"), 255);
  const int first = h.find_row("Node Number : abc");
  ASSERT_NE(first, 0) << h.dump();
  EXPECT_EQ(h.row(first), "Node Number : ^C");

  EXPECT_EQ(run_menu("Ksmany\r"), 255);
  const int sl = h.find_row("SL : many");
  ASSERT_NE(sl, 0) << h.dump();
  EXPECT_EQ(h.row(sl), "SL : ^C");
}

TEST_F(MenuTest, QuitEndsTheMenuWithoutAMessage) {
  for (const char* key : {"Q", "q"}) {
    EXPECT_EQ(run_menu(key), 0);
    EXPECT_EQ(h.state().PAGENUM, SetupState::QUIT);
    // Q is not echoed: the selection row and the cursor too must match a fresh page.
    expect_repainted_page();
  }
}

TEST_F(MenuTest, PagesTwoAndThreeSayItAndQuit) {
  EXPECT_EQ(run_menu("2"), 0);
  EXPECT_EQ(h.state().PAGENUM, SetupState::QUIT);
  EXPECT_EQ(h.row(22), "Enter selection (A-O), [Q]uit : Page 2 selected, Exiting Anyway");
  EXPECT_EQ(h.console().WhereX(), 1);
  EXPECT_EQ(h.console().WhereY(), 24);

  EXPECT_EQ(run_menu("3"), 0);
  EXPECT_EQ(h.state().PAGENUM, SetupState::QUIT);
  // Key 3 shows the same text as key 2, and only the cursor differs. After 2 it is at the start of
  // the next row; after 3 it stays behind the text, at 32 + 31 + 1 = column 64.
  EXPECT_EQ(h.row(22), "Enter selection (A-O), [Q]uit : Page 2 selected, Exiting Anyway");
  EXPECT_EQ(h.console().WhereX(), 64);
  EXPECT_EQ(h.console().WhereY(), 23);
}

// Extended keys are read whole and do nothing: Page Down's scan code is that of Q, Up's
// that of H, F10's that of D.
TEST_F(MenuTest, KeysOutsideTheTableDoNothing) {
  const SubstitutionValues before = h.state().values;
  EXPECT_EQ(run_menu("X4z\x1b\r\0Q\0H\0DQ"sv), 0);
  // Had the scan code after a 0 been read as a key of its own, the first Q would have ended the
  // menu and left keys unread.
  EXPECT_EQ(h.backend().keys_left(), 0u);
  EXPECT_EQ(h.row(22), "Enter selection (A-O), [Q]uit :");
  EXPECT_EQ(h.row(23), "");
  EXPECT_TRUE(h.state().values.MHANDLE == before.MHANDLE);
  expect_repainted_page();
}

}  // namespace
}  // namespace tincta::testing
