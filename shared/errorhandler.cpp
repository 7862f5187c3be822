// The error reporter's message table and its writing.
#include "shared/errorhandler.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/dos/dos_error.h"
#include "console/program_exit.h"
#include "console/shown_name.h"

namespace tincta {
namespace {

// One line of a message: text, then (when `quoted`) PROBLEM between double quotes,
// then more text.
struct MessageLine {
  std::string_view before;
  bool quoted;
  std::string_view after;
};

struct Message {
  // The key ERRORHANDLER searches for; no two entries of kMessages share one, so the order of the
  // table does not matter.
  std::uint8_t code;
  // Room for the longest message. Shorter ones leave empty entries at the end, and line_count
  // keeps those from being written as blank lines.
  std::array<MessageLine, 3> lines;
  int line_count;
};

constexpr MessageLine Plain(std::string_view text) {
  return {text, false, {}};
}
constexpr MessageLine Quoted(std::string_view before, std::string_view after) {
  return {before, true, after};
}

// "\xB3" is the single vertical bar of code page 437; "\a" rings the bell.
constexpr std::array<Message, 9> kMessages{{
    {2, {Quoted("\a\a\aFile ", " Not Found")}, 1},
    {3, {Quoted("\a\a\aPath ", " Not Found")}, 1},
    {4,
     {Plain("Too Many Files Open"), Plain("Please Change or Add a line in your"),
      Plain("CONFIG.SYS To read FILES = ## where # = 30 or greater")},
     3},
    {5, {Quoted("File Access Denied to ", "")}, 1},
    {6, {Plain("6 \xB3Invalid file handle")}, 1},
    {15, {Quoted("15 \xB3Invalid drive number ", "")}, 1},
    {50, {Plain("No overlays found in .EXE file.")}, 1},
    {152,
     {Plain("152 \xB3"
            "Drive not ready")},
     1},
    {kMissingArgument,
     {Plain(""), Plain("Usage   : Tincta FILE.ASC"), Plain("Example : Tincta MENUCMD.ASC")},
     3},
}};

}  // namespace

// Walks the table for E and writes its lines, each with its own line end. Code 2 with PROBLEM
// "A.ASC" rings three times and gives: File "A.ASC" Not Found. DOQUIT is looked at only after a
// match, so a code without an entry returns to the caller even when an end was asked for.
void ERRORHANDLER(Console& console, std::uint8_t E, std::string PROBLEM, bool DOQUIT,
                  std::uint8_t QUIT) {
  for (const Message& message : kMessages) {
    if (message.code != E) continue;
    for (int i = 0; i < message.line_count; ++i) {
      const MessageLine& line = message.lines[static_cast<std::size_t>(i)];
      console.write(line.before);
      if (line.quoted) {
        console.write('"');
        console.write(PROBLEM);
        console.write('"');
      }
      console.write(line.after);
      console.write_line_end();
    }
    // Thrown after the last line end, so the whole message is written before the stack unwinds.
    if (DOQUIT) throw ProgramExit{QUIT};
    return;
  }
}

// The two errors that ERRORHANDLER's "Not Found" messages already explain give an empty string;
// another one gives the shown name, a colon and `why`.
std::string not_found_reason(std::string_view name, int open_error, std::string_view why) {
  if (open_error == kFileNotFound || open_error == kPathNotFound) return {};
  return shown_name(name) + ": " + std::string(why);
}

}  // namespace tincta
