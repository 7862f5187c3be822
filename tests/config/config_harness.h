// What the configuration program's component tests share: a temporary directory that
// is the starting directory, a host installation written into it by our own record
// encoders, and the program's state on a headless console with scripted keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/records.h"
#include "config/setup_state.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/program_exit.h"
#include "tests/support/exit_code.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"

namespace tincta::testing {

using TempDir = test_support::TempDir;

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);

// Records one after another, as the host's list files hold them.
std::vector<std::uint8_t> message_base_file(const std::vector<std::string>& names);
std::vector<std::uint8_t> file_base_file(const std::vector<std::string>& names);
// "Name 1", "Name 2", ...
std::vector<std::string> numbered_names(std::string_view stem, int count);
// Conferences by tag; the other entries empty.
CONFREC Conferences(const std::vector<std::pair<char, std::string>>& names);

// The host installation used unless a test says otherwise.
struct HostFixture {
  std::string host_dir = "BBS";       // under the starting directory
  std::string data_dir = "BBS/DATA";  // on the host, where the data files go
  GENERALREC general{"C:\\BBS\\DATA\\", "Kettle Hill BBS", "555-014-2400", "Orla Fen"};
  FSTRINGREC strings{"^4[Pause]", "|09More (Y/n/c)? "};
  std::vector<std::string> message_bases = numbered_names("Message Base ", 30);
  std::vector<std::string> file_bases = numbered_names("File Base ", 8);
  CONFREC conferences = Conferences({{'@', "Main Board"}, {'C', "Computing"}});
};

class ConfigHarness {
 public:
  ConfigHarness();

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path at(std::string_view relative) const { return root() / relative; }
  // The names in the directory `relative` ("" is the root), sorted.
  std::vector<std::string> entries(std::string_view relative = "") const {
    return dir_.entries(relative);
  }

  // Writes the host's five files (a test removes or changes them afterwards).
  void write_host(const HostFixture& host = HostFixture{});

  void keys(std::string_view dos_codes) { backend_.push_keys(dos_codes); }
  HeadlessBackend& backend() { return backend_; }
  Console& console() { return *console_; }
  Dos& dos() { return dos_; }
  SetupState& state() { return state_; }
  const Screen& screen() const { return console_->screen(); }

  // Runs SETUP to its end; the exit code.
  int run_setup();
  // Runs `step` until it returns (0) or ends the program (its exit code).
  template <typename Step>
  int run(Step step) {
    return test_support::exit_code_of(step).value_or(0);
  }

  // The state SETUP leaves for the menu: working values at their defaults and the
  // fixture host's values, data directory found, starting directory current.
  void enter_menu_state(const HostFixture& host = HostFixture{});

  std::string row(int y) const;           // 0-based screen row, trailing blanks removed
  std::uint8_t attr(int x, int y) const;  // 0-based column and row
  // The first row (counted from 1) at or below `from` whose text is `text`; 0 when there
  // is none.
  int find_row(const std::string& text, int from = 1) const;
  bool screen_shows(const std::string& text) const { return tincta::screen_shows(screen(), text); }
  std::string dump() const { return screen_dump(screen()); }

 private:
  TempDir dir_;
  test_support::FixedClock clock_{{1993, 2, 26, 5}, {21, 30, 0, 0}};
  HeadlessBackend backend_;
  std::unique_ptr<Console> console_;
  Dos dos_;
  SetupState state_;
};

}  // namespace tincta::testing
