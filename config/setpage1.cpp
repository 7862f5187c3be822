// The menu page and its key loop, both driven by tables: the page's value rows, the
// text prompts and the commands.
#include "config/setpage1.h"

#include <span>
#include <string>
#include <string_view>

#include "config/cwrite.h"
#include "config/pickers.h"
#include "config/prompt_answers.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "shared/run_error.h"

namespace tincta {
namespace {

using V = SubstitutionValues;

// A page row: a label (with its colour codes) and the text value shown after it.
struct TextRow {
  std::string_view label;
  // A pointer to member names a field without needing a SubstitutionValues object, so the table
  // can be constexpr and each repaint reads the field's current content.
  std::string V::*value;
};

constexpr TextRow kBoardRows[] = {
    {"^51. BBS Info       : ^5", &V::MBBSNAME},
    {"^3   - BBS Phone   ^5 : ", &V::MBBSPHONE},
    {"^3   - Sysop       ^5 : ", &V::MSYSOPNAME},
};

constexpr TextRow kCallerRows[] = {
    {"^1A. Handle/Alias   : ^5", &V::MHANDLE},   {"^1B. Real Name      : ^5", &V::MREALNAME},
    {"^1C. Street Address : ^5", &V::MSTREETAD}, {"^1D. City,State     : ^5", &V::MCITYSTAT},
    {"^1E. ZipCode        : ^5", &V::MZIPCODE},  {"^1F. Phone Number   : ^5", &V::MPHONE},
    {"^1G. Last Call Date : ^5", &V::MLASTON},
};

// These rows need their own type because a number stands between label and name: with the
// defaults, row H ends in "#1 General Messages".
struct BaseRow {
  std::string_view label;
  std::uint8_t V::*number;
  std::string V::*name;
};

constexpr BaseRow kBaseRows[] = {
    {"^1H. Message Base   : ^5#", &V::MMSGBASENUM, &V::MMSGBASNAME},
    {"^1I. File Base      : ^5#", &V::MFILNUM, &V::MFILNAME},
};

constexpr TextRow kPromptRows[] = {
    {"^1M. Pause          : ^5", &V::MPAUSE},
    {"^1N. Continue?      : ^5", &V::MCONTINUE},
    {"^1O. Baud Rate      : ^5", &V::MBAUDRATE},
};

// Label, value and line end go to CWRITE as one string, so the value takes the same path as the
// label's colour codes.
void write_rows(Console& console, const V& values, std::span<const TextRow> rows) {
  for (const TextRow& row : rows) {
    std::string line(row.label);
    line += values.*row.value;
    line += kMenuLineEnd;
    CWRITE(console, line);
  }
}

// --- Commands

// A text command's prompt; the commands with several prompts ask them in table order.
struct TextPrompt {
  // Not unique: three rows share '1', and edit_text asks each of them in turn.
  std::uint8_t key;
  std::string_view prompt;
  // Passed to read_line as its limit. For the board and prompt fields it equals the width in the
  // host's records, such as 40 for the BBS name.
  std::size_t capacity;
  std::string V::*value;
};

constexpr TextPrompt kTextPrompts[] = {
    {'1', "BBS Name : ", 40, &V::MBBSNAME},
    {'1', "BBS Phone Number (###-###-####) : ", 12, &V::MBBSPHONE},
    {'1', "SysOp Name : ", 30, &V::MSYSOPNAME},
    {'A', "Alias : ", 36, &V::MHANDLE},
    {'B', "Real Name : ", 36, &V::MREALNAME},
    {'C', "Address : ", 30, &V::MSTREETAD},
    {'D', "City, State : ", 30, &V::MCITYSTAT},
    {'E', "ZipCode (#####-####) : ", 10, &V::MZIPCODE},
    {'F', "Phone (###-###-####) : ", 12, &V::MPHONE},
    {'G', "Last Call Date (XX/XX/XX): ", 8, &V::MLASTON},
    {'M', "Pause : ", 80, &V::MPAUSE},
    {'N', "Continue(Y/n/c) :", 80, &V::MCONTINUE},
    {'O', "Baud Rate : ", 5, &V::MBAUDRATE},
};

// Walks the whole table instead of stopping at the first match, which is how '1' asks for name,
// phone and sysop in one go. Rows match on the upper-case `key`, while `typed` is echoed as it was
// pressed. Whatever read_line returns replaces the old value, so an empty result clears the field.
void edit_text(SetupState& state, std::uint8_t key, std::uint8_t typed) {
  echo_key(state.console, typed);
  for (const TextPrompt& row : kTextPrompts) {
    if (row.key != key) continue;
    state.console.write(row.prompt);
    state.values.*row.value = state.console.read_line(row.capacity);
  }
}

// Asks for a one-byte number after a plain prompt.
void edit_number(Console& console, std::string_view prompt, std::uint8_t& value) {
  console.write(prompt);
  // The callback lets read_byte_number write the same prompt again; the value changes only once it
  // returns.
  value = read_byte_number(console, [&] { console.write(prompt); });
}

void edit_levels(SetupState& state, std::uint8_t, std::uint8_t typed) {
  Console& console = state.console;
  echo_key(console, typed);
  CWRITE(console, "^4[^3S^4]L or [^3D^4]SL : ");
  const std::uint8_t choice = console.ReadKey();
  if (choice == 0) {
    console.ReadKey();  // an extended key, read whole, chooses nothing
  } else if (UpCase(choice) == 'S') {
    echo_key(console, choice);
    edit_number(console, "SL : ", state.values.MSL);
  } else if (UpCase(choice) == 'D') {
    echo_key(console, choice);
    edit_number(console, "DSL : ", state.values.MDSL);
  }
  // Runs whichever branch was taken, even none, so the command leaves the starting directory
  // current. The later save names TINCTA.CFG without a path and depends on that.
  check_io(console, state.dos.ChDir(state.ORIGPATH), state.ORIGPATH);
}

void edit_node(SetupState& state, std::uint8_t, std::uint8_t typed) {
  echo_key(state.console, typed);
  edit_number(state.console, "Node Number : ", state.values.MNODENUM);
}

// Adapts the two-argument picker to the signature Command::run needs. The call inside is no
// recursion: the argument count selects the other overload, which is found through SetupState's
// namespace because this function hides it from ordinary lookup.
void pick_message_base(SetupState& state, std::uint8_t, std::uint8_t typed) {
  pick_message_base(state, typed);
}
void pick_file_base(SetupState& state, std::uint8_t, std::uint8_t typed) {
  pick_file_base(state, typed);
}
void pick_conference(SetupState& state, std::uint8_t, std::uint8_t typed) {
  pick_conference(state, typed);
}

// Only records the choice; run_menu sees PAGENUM leave 1 and ends both its loops.
void quit(SetupState& state, std::uint8_t, std::uint8_t) {
  state.PAGENUM = SetupState::QUIT;
}
// Leaves the key loop like quit, but run_menu first writes kPageMessage and then sets QUIT itself,
// so this route ends in saving too.
void page_2(SetupState& state, std::uint8_t, std::uint8_t) {
  state.PAGENUM = 2;
}
void page_3(SetupState& state, std::uint8_t, std::uint8_t) {
  state.PAGENUM = 3;
}

struct Command {
  std::uint8_t key;  // upper case
  void (*run)(SetupState& state, std::uint8_t key, std::uint8_t typed);
  // False for the commands that move PAGENUM off 1, since the menu is ending and a repaint would
  // wipe the screen for nothing.
  bool repaint;
};

// Keys must be unique, as find_command returns the first match. A new text field needs a row here
// and in kTextPrompts, plus a page row to be shown.
constexpr Command kCommands[] = {
    {'1', edit_text, true},      {'A', edit_text, true},       {'B', edit_text, true},
    {'C', edit_text, true},      {'D', edit_text, true},       {'E', edit_text, true},
    {'F', edit_text, true},      {'G', edit_text, true},       {'H', pick_message_base, true},
    {'I', pick_file_base, true}, {'J', pick_conference, true}, {'K', edit_levels, true},
    {'L', edit_node, true},      {'M', edit_text, true},       {'N', edit_text, true},
    {'O', edit_text, true},      {'Q', quit, false},           {'2', page_2, false},
    {'3', page_3, false},
};

const Command* find_command(std::uint8_t key) {
  for (const Command& command : kCommands)
    if (command.key == key) return &command;
  // An unbound key gives null, and run_menu then waits for the next key without repainting.
  return nullptr;
}

constexpr std::string_view kPageMessage = "Page 2 selected, Exiting Anyway";

}  // namespace

void SETPAGE1(SetupState& state) {
  Console& console = state.console;
  const V& values = state.values;
  console.ClrScr();
  CWRITE(console, "^5Tincta Configuration   [1/1]\n\r\n\r");
  write_rows(console, values, kBoardRows);
  console.write_line_end();
  write_rows(console, values, kCallerRows);
  for (const BaseRow& row : kBaseRows) {
    CWRITE(console, row.label);
    console.write_number(values.*row.number);
    CWRITE(console, " " + values.*row.name + std::string(kMenuLineEnd));
  }
  std::string conference = "^1J. Conference     : ^5\"^3";
  conference += static_cast<char>(values.MCONFTAG);
  conference += "^5\" " + values.MCONFNAM + std::string(kMenuLineEnd);
  CWRITE(console, conference);
  CWRITE(console, "^1K. SL  : ^5");
  console.write_number(values.MSL);
  // Pads a two-digit level to the width of a three-digit one, so "50 " and "100" put the DSL label
  // in the same column.
  if (values.MSL < 100) console.write(' ');
  CWRITE(console, "^1 DSL  : ^5");
  console.write_number(values.MDSL);
  console.write_line_end();
  CWRITE(console, "^1L. Node Number    : ^5");
  console.write_number(values.MNODENUM);
  console.write_line_end();
  write_rows(console, values, kPromptRows);
  console.write_line_end();
  CWRITE(console, "^4Enter selection (A-O), [Q]uit : ");
}

// Expects the page to be painted already: SETPAGE1 is called here only after a command, so the
// caller paints first.
void run_menu(SetupState& state) {
  Console& console = state.console;
  state.PAGENUM = 1;
  while (state.PAGENUM != SetupState::QUIT) {
    while (state.PAGENUM == 1) {
      const std::uint8_t typed = console.ReadKey();
      // Extended keys arrive as 0 followed by a scan code. Left unread, that code would pass for a
      // typed key: the up arrow's is 72, the letter 'H', which would open the message base picker.
      if (typed == 0) {
        console.ReadKey();  // an extended key's scan code is no command
        continue;
      }
      const std::uint8_t key = UpCase(typed);
      const Command* command = find_command(key);
      if (command == nullptr) continue;
      command->run(state, key, typed);
      // Painting from a cleared screen shows the new value and also removes the prompts and echoed
      // keys the command left behind.
      if (command->repaint) SETPAGE1(state);
    }
    // Setting QUIT here makes the next test fail, so the message appears once and the outer loop
    // ends.
    if (state.PAGENUM == 2) {
      console.write_line(kPageMessage);
      state.PAGENUM = SetupState::QUIT;
    }
    if (state.PAGENUM == 3) {
      console.write(kPageMessage);
      state.PAGENUM = SetupState::QUIT;
    }
  }
}

}  // namespace tincta
