// The process's terminal as POSIX knows it: its settings (termios), its size, raw mode,
// and the signals that must put it back. Whatever ends the program (a normal end, a
// signal from outside, a crash, a stop) leaves the settings exactly as they were found
// and the terminal's modes reset; the screen content stays.
//
// Only what a signal handler needs is process-wide: the settings found, the bytes that
// reset the terminal's modes, the Ctrl-Break flag and the self-pipe that wakes a key read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tincta::posix {

bool is_terminal(int fd);
// Columns and rows; nullopt when the terminal does not say (a 0x0 size included).
std::optional<std::pair<int, int>> terminal_size(int fd);
// The controlling terminal opened for reading and writing; -1 when there is none.
int open_controlling_terminal();
// Throws away what was typed and not read yet.
void discard_typed_input(int fd);

// True once SIGINT, SIGTERM, SIGHUP or SIGQUIT came from outside: Ctrl-Break.
bool break_requested();

// What the signal handlers saw, for the back end to act on at its next chance.
enum SignalEvent : unsigned {
  kResized = 1,    // SIGWINCH
  kContinued = 2,  // SIGCONT: raw mode and the modes are back, the screen must be redrawn
};

// The signal handling and the restoring of one back end; several may exist at once
// (standard output and standard error each have one), the handlers stay installed
// while any does.
class TerminalGuard {
 public:
  TerminalGuard();
  ~TerminalGuard();  // restores what this guard changed, then the previous handlers
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Puts the terminal in raw mode without signals (Ctrl-C is a key; a BREAK is marked
  // as 0xFF 0x00 0x00), saving its settings first. False, with `error`, when it is not
  // possible.
  bool enter_raw(int tty_fd, std::string& error);
  // The bytes written to out_fd on every way out (and on a stop); replaced at each
  // flush, so they always fit what the terminal shows.
  void set_restore_bytes(int out_fd, std::string_view bytes);
  // Writes the restore bytes and gives the terminal its settings back; idempotent.
  void restore();

  // Readable when a signal wants a waiting key read woken.
  int wake_fd() const;
  // The SignalEvent bits seen since the last call.
  unsigned take_events() const;

 private:
  bool owns_raw_ = false;
  bool owns_restore_ = false;
};

}  // namespace tincta::posix
