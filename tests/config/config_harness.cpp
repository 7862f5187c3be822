/*
 * Writes a host's data files under the harness's own directory and runs the setup code on them,
 * then reads the screen back for the tests. write_host encodes the records of a HostFixture into
 * files. From there run_setup goes through SETUP itself, while enter_menu_state fills the same
 * state_ directly from the fixture. row, find_row and attr look at what was drawn.
 */
#include "tests/config/config_harness.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "config/setup.h"
#include "tests/support/files.h"

namespace tincta::testing {

namespace fs = std::filesystem;

// Missing parent directories are created and an existing file is replaced, so callers need no
// preparation.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  const std::string bytes = test_support::read_file(path);
  return {bytes.begin(), bytes.end()};
}

namespace {

// The records follow one another without a header, so the nth name is the nth record and no names
// give an empty file. Rec{name} sets the first member and leaves the others at their defaults.
template <typename Rec>
std::vector<std::uint8_t> list_file(const std::vector<std::string>& names,
                                    std::vector<std::uint8_t> (*encode)(const Rec&)) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& name : names) {
    const std::vector<std::uint8_t> record = encode(Rec{name});
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> message_base_file(const std::vector<std::string>& names) {
  return list_file<BOARDREC>(names, encode_board_rec);
}

std::vector<std::uint8_t> file_base_file(const std::vector<std::string>& names) {
  return list_file<ULREC>(names, encode_ul_rec);
}

// Counting starts at 1: the stem "Base" with 3 gives Base1, Base2, Base3; a count of 0 gives an
// empty list.
std::vector<std::string> numbered_names(std::string_view stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(std::string(stem) + std::to_string(i));
  return names;
}

// The tag picks the slot by its distance from '@': '@' is 0, 'A' is 1, 'Z' is 26. Tags below '@'
// are not allowed, and a repeated tag keeps the last name.
CONFREC Conferences(const std::vector<std::pair<char, std::string>>& names) {
  CONFREC rec;
  for (const auto& [tag, name] : names)
    rec.CONFERENCE[static_cast<std::size_t>(tag - '@')].NAME = name;
  return rec;
}

// Members are built in the order the class declares them, so backend_, dir_ and clock_ must come
// before console_ and dos_, and those before state_.
ConfigHarness::ConfigHarness()
    : console_(std::make_unique<Console>(backend_)),
      dos_(dir_.path().string(), {}, {}, clock_),
      state_(*console_, dos_) {}

// Only the general record goes into the host directory; the other four files go into the data
// directory.
void ConfigHarness::write_host(const HostFixture& host) {
  const fs::path host_dir = at(host.host_dir);
  const fs::path data_dir = at(host.data_dir);
  fs::create_directories(host_dir);
  fs::create_directories(data_dir);
  write_bytes(host_dir / "QUORVANE.DAT", encode_general_rec(host.general));
  write_bytes(data_dir / "STRING.DAT", encode_fstring_rec(host.strings));
  write_bytes(data_dir / "MBASES.DAT", message_base_file(host.message_bases));
  write_bytes(data_dir / "FBASES.DAT", file_base_file(host.file_bases));
  write_bytes(data_dir / "CONFRENC.DAT", encode_conf_rec(host.conferences));
}

int ConfigHarness::run_setup() {
  return run([&] { SETUP(state_); });
}

// The defaults come first because the host's values then overwrite some of them. BBSPATH takes the
// fixture's path as written, DDATAPATH the one resolved by at().
void ConfigHarness::enter_menu_state(const HostFixture& host) {
  set_defaults(state_.values, dos_);
  state_.values.MBBSNAME = host.general.BBSNAME;
  state_.values.MBBSPHONE = host.general.BBSPHONE;
  state_.values.MSYSOPNAME = host.general.SYSOPNAME;
  state_.values.MPAUSE = host.strings.PAUSE;
  state_.values.MCONTINUE = host.strings.CONTINUE;
  state_.ORIGPATH = dos_.GetDir();
  state_.BBSPATH = host.host_dir;
  state_.DDATAPATH = at(host.data_dir).string();
}

std::string ConfigHarness::row(int y) const {
  return row_trimmed(screen(), y);
}

// Rows count from 1 to 25 here but from 0 in row(), hence y - 1. The whole trimmed row must match,
// and 0 means not found.
int ConfigHarness::find_row(const std::string& text, int from) const {
  for (int y = from; y <= 25; ++y)
    if (row(y - 1) == text) return y;
  return 0;
}

std::uint8_t ConfigHarness::attr(int x, int y) const {
  return screen().at(x, y).attr;
}

}  // namespace tincta::testing
