// Runs a program on a new pseudo-terminal of a given size and reads its screen back
// through a real terminal emulator (libvterm), which also answers the program's queries
// (the cursor position) as a terminal does. Tests send keys as bytes, wait with a deadline
// for a screen condition or for the program's end, read cells and rows, count the bytes
// the program wrote, and look at the terminal's settings before and after.
//
//   PtySession s({.argv = {demo, "keys"}});
//   ASSERT_TRUE(s.wait_for_text("ready"));
//   s.send("\x1b[A");
//   auto status = s.wait_exit();
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/terminal_emulator.h"

namespace tincta::e2e {

using namespace std::chrono_literals;

struct ProgramSpec {
  std::vector<std::string> argv;  // argv[0] is the program's path
  // The whole environment; when empty, a pinned one: TERM=xterm-256color, LANG and LC_ALL
  // C.UTF-8, PATH and HOME from the test's own, no COLORTERM.
  std::vector<std::string> env;
  std::string cwd;  // empty: the test's current directory
  int cols = 80;
  int rows = 25;
  // What the terminal shows before the program starts (fed to the emulator only); the
  // program starts with the cursor where this leaves it.
  std::string before;
  bool stdin_is_terminal = true;     // false: standard input is /dev/null
  std::string stdin_path;            // non-empty: standard input is this file
  std::string stdout_path;           // non-empty: standard output goes to this file
  int stdout_fd = -1;                // >= 0: standard output is this descriptor (a pipe's end)
  bool stdout_closed = false;        // true: standard output is closed (">&-")
  bool controlling_terminal = true;  // false: no /dev/tty at all (implies no terminal I/O)
  // false: the terminal is the program's standard I/O but not its controlling terminal
  // (as after setsid): a hang-up sends no SIGHUP, only its reads and writes fail.
  bool terminal_controls = true;
  std::vector<int> ignored_signals;  // ignored when the program starts (as under nohup)
  EmulatedCharset charset = EmulatedCharset::kUtf8;  // how the terminal reads what it gets
};

// The pinned environment, with extra NAME=value entries appended (an entry for a name
// already there replaces it).
std::vector<std::string> pinned_environment(const std::vector<std::string>& extra = {});

// Generates the locale `language`.`charmap` ("de_DE", "ISO-8859-1") with localedef into
// `dir`, for a program run with LOCPATH=dir. Empty when done, else why it was not.
std::string generate_locale(const std::string& dir, const std::string& language,
                            const std::string& charmap);
// Generates de_DE.ISO-8859-1 into `dir` and appends to `env` the entries that make it a
// program's locale (LANG, LC_ALL, LOCPATH, and no leak report for the list that glibc's
// newlocale() keeps). Empty when done, else why it was not (and `env` is as it was).
std::string latin1_locale(const std::string& dir, std::vector<std::string>& env);

struct ExitStatus {
  bool exited = false;  // else killed by a signal
  int code = 0;         // the exit code, or the signal number
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::string Describe(const ExitStatus& status);
inline void PrintTo(const ExitStatus& status, std::ostream* out) {
  *out << Describe(status);
}

// The terminal settings in a comparable form (as `stty -g` prints them).
std::string settings_text(int fd);

class PtySession {
 public:
  explicit PtySession(const ProgramSpec& spec);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Keys, as the terminal would send them.
  void send(std::string_view bytes);
  void signal(int sig);
  // Gives the terminal a new size (the program gets SIGWINCH).
  void resize(int cols, int rows);
  // Closes the terminal's master side: the program's terminal hangs up.
  void hang_up();

  // Reads the program's output into the emulator until `condition` holds or the time
  // is up; returns whether it holds.
  bool wait_until(const std::function<bool(const TerminalEmulator&)>& condition,
                  std::chrono::milliseconds timeout = 10s);
  bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 10s);
  // Waits for the program to end, reading its output to the last byte.
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout = 10s);
  // Waits until the program has stopped (SIGTSTP) or, with `stopped` false, runs again.
  bool wait_stopped(bool stopped, std::chrono::milliseconds timeout = 10s);

  TerminalEmulator& screen() { return screen_; }
  const TerminalEmulator& screen() const { return screen_; }
  // Shortcuts into the emulator (a negative row is in its scrollback).
  std::string row(int y) const { return screen_.row_text(y); }
  EmulatedCell cell(int x, int y) const { return screen_.cell(x, y); }

  // Bytes the program has written to the terminal, in all or since the last reset.
  std::size_t bytes_written() const { return bytes_; }
  void reset_byte_count() { bytes_ = 0; }
  const std::string& output() const { return output_; }  // everything written

  // The terminal's settings now; and as they were before the program started.
  std::string settings() const { return settings_text(slave_); }
  const std::string& settings_before() const { return settings_before_; }

  pid_t pid() const { return pid_; }

 private:
  void pump(int timeout_ms);
  bool reap(bool block);

  TerminalEmulator screen_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  bool stopped_ = false;
  std::size_t bytes_ = 0;
  std::string output_;
  std::string settings_before_;
};

}  // namespace tincta::e2e
