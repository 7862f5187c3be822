// read_terminal_caps(): the terminal's description from the system's terminfo database,
// through ncurses' terminfo library.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/vt/terminal_caps.h"
// Last: its capability macros (lines, columns, bell, tab...) would rename ordinary words.
#include <term.h>

namespace tincta {
namespace {

constexpr int kOk = 0;  // what curses.h calls OK, which term.h alone does not define

// The description setupterm() has made current.
class CurrentDescription final : public TerminfoQuery {
 public:
  bool flag(const char* name) const override { return tigetflag(name) > 0; }

  std::optional<int> number(const char* name) const override {
    const int n = tigetnum(name);  // -1 absent, -2 not a number
    if (n < 0) return std::nullopt;
    return n;
  }

  std::optional<std::string> string(const char* name) const override {
    const char* s = tigetstr(name);
    // nullptr: absent; -1: not a string capability.
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) return std::nullopt;
    return std::string(s);
  }
};

// A description the library found but would not load (a hard-copy terminal).
class EmptyDescription final : public TerminfoQuery {
 public:
  bool flag(const char*) const override { return false; }
  std::optional<int> number(const char*) const override { return std::nullopt; }
  std::optional<std::string> string(const char*) const override { return std::nullopt; }
};

}  // namespace

TerminalCaps read_terminal_caps(std::string_view term, std::string_view colorterm, int fd) {
  if (term.empty()) return caps_for(term, colorterm, nullptr);
  const std::string name(term);
  TERMINAL* const previous = cur_term;
  // With a status to fill in, setupterm() neither prints nor exits. It refuses names that
  // contain a slash, so TERM cannot name a file of its own choosing.
  int status = 0;
  TerminalCaps caps;
  if (setupterm(name.c_str(), fd, &status) == kOk) {
    TERMINAL* const ours = cur_term;
    const CurrentDescription description;
    caps = caps_for(term, colorterm, &description);
    del_curterm(ours);
  } else if (status == 1) {
    const EmptyDescription description;
    caps = caps_for(term, colorterm, &description);
  } else {
    // 0: not in the database (or too generic to use); -1: no database at all.
    caps = caps_for(term, colorterm, nullptr);
  }
  set_curterm(previous);
  return caps;
}

TerminalCaps terminal_caps_from_environment(int fd) {
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  return read_terminal_caps(term ? term : "", colorterm ? colorterm : "", fd);
}

}  // namespace tincta
