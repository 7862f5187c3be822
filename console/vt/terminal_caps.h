// What the vt back end may ask of the terminal it draws on, read from the terminal's
// terminfo description: whether it can be drawn on at all, erases in the current
// background, scroll regions and scrolls by n, its colours. caps_for() derives them from
// TERM, COLORTERM and a description (pure, so every row of the rules is testable);
// read_terminal_caps() looks the description up in the system's terminfo database.
//
// The rules:
//   - TERM unset, empty or not in the database: the xterm behaviour the back end always
//     had (everything below on, sixteen colours, 24-bit colour when COLORTERM says so).
//   - usable: the description has cursor addressing in the ANSI form (cup is CSI ... H);
//     TERM=dumb (described or not), hard-copy and non-ANSI terminals are not usable.
//   - bce, scroll_region (csr), scroll_up_n (indn), scroll_down_n (rin), insert_lines
//     (il) and insert_chars (ich): the description has the capability, in the ANSI form
//     the back end sends (CSI ... r, CSI ... S, CSI ... T, CSI ... L, CSI ... @).
//   - blink and cursor_normal (cnorm): the description has them; without blink no SGR 5
//     is sent, without cnorm no CSI ?25h.
//   - colours: the description's colour count, 0 when it has none; below 16, and on the
//     Linux console (TERM linux, linux-*, linux.*) whatever its count, a bright
//     foreground is bold with the dark colour (bright_by_bold), never SGR 90-97. The
//     xterm family (xterm, xterm-*, xterm.*) described with eight colours has sixteen.
//   - true_colour: COLORTERM is truecolor or 24bit, or the description has the RGB or Tc
//     capability or direct colour (colors 2^24 or more); never for a description without
//     colours, nor for the families of terminals known to lack it whatever they are told:
//     GNU screen (TERM screen, screen-*, screen.*) and the Linux console (linux, linux-*,
//     linux.*), recognised by the TERM name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tincta {

struct TerminalCaps {
  bool known = false;         // TERM has a description in the terminfo database
  bool usable = true;         // the cursor can be put anywhere with CSI row;col H
  bool bce = true;            // erased and scrolled-in cells take the current background
  bool scroll_region = true;  // CSI top;bottom r
  bool scroll_up_n = true;    // CSI n S
  bool scroll_down_n = true;  // CSI n T
  bool insert_lines = true;   // CSI n L
  bool insert_chars = true;   // CSI n @
  bool blink = true;          // SGR 5
  bool cursor_normal = true;  // CSI ?25h makes the cursor visible
  int colours = 16;           // 0: none
  bool bright_by_bold = false;
  bool true_colour = false;  // SGR 38;2;r;g;b and 48;2;r;g;b
  friend bool operator==(const TerminalCaps&, const TerminalCaps&) = default;
};

// Read access to one terminfo description, by capability name ("bce", "colors", "cup").
class TerminfoQuery {
 public:
  virtual ~TerminfoQuery() = default;
  virtual bool flag(const char* name) const = 0;
  // nullopt when the description lacks it (or it is of another type).
  virtual std::optional<int> number(const char* name) const = 0;
  virtual std::optional<std::string> string(const char* name) const = 0;
};

// The capabilities for TERM `term`, COLORTERM `colorterm` and the terminfo description
// of `term` (nullptr: none in the database).
TerminalCaps caps_for(std::string_view term, std::string_view colorterm,
                      const TerminfoQuery* description);

// Looks `term` up in the terminfo database (with setupterm(), which prints nothing and
// leaves no description current) and applies caps_for(). `fd` is the terminal's file
// descriptor, or -1. Not thread-safe, as the terminfo library is not: call it at start-up.
TerminalCaps read_terminal_caps(std::string_view term, std::string_view colorterm, int fd);

// read_terminal_caps() with TERM and COLORTERM from the environment.
TerminalCaps terminal_caps_from_environment(int fd);

}  // namespace tincta
