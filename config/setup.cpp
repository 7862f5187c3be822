// SETUP: the configuration program from its defaults to the saved TINCTA.CFG.
#include "config/setup.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/records.h"
#include "config/setpage1.h"
#include "config/tncans.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/dos/record_file.h"
#include "console/dos/write_file_safely.h"
#include "console/program_exit.h"
#include "shared/colorchng.h"
#include "shared/colour_codes.h"
#include "shared/errorhandler.h"
#include "shared/run_error.h"
#include "shared/strings.h"

namespace tincta {
namespace {

using V = SubstitutionValues;

// --- Defaults. The board's name, phone and sysop and the two prompts come from the
// host's files; FREEK is measured.

template <typename T, typename Value = T>
struct Default {
  T V::*field;
  Value value;
};

using DefaultRow =
    std::variant<Default<std::string, std::string_view>, Default<std::uint8_t>,
                 Default<std::uint16_t>, Default<std::int16_t>, Default<std::int32_t>>;

template <typename T, typename Value>
constexpr DefaultRow Row(T V::*field, Value value) {
  if constexpr (std::is_same_v<T, std::string>)
    return Default<std::string, std::string_view>{field, value};
  else
    return Default<T>{field, static_cast<T>(value)};
}

constexpr DefaultRow kDefaults[] = {
    Row(&V::MHANDLE, "Sysop"),
    Row(&V::MREALNAME, "John Doe"),
    Row(&V::MPHONE, "000-000-0000"),
    Row(&V::MSTREETAD, "0000 N. Main St."),
    Row(&V::MCITYSTAT, "Tolvaro, AZ"),
    Row(&V::MZIPCODE, "00000-0000"),
    Row(&V::MSL, 50),
    Row(&V::MDSL, 50),
    Row(&V::MLASTON, "02/26/93"),
    Row(&V::MLOGGEDON, 10),
    Row(&V::MUPLOADS, 10),
    Row(&V::MDOWNLOADS, 10),
    Row(&V::MUK, 100),
    Row(&V::MDK, 100),
    Row(&V::MMSGPOST, 20),
    Row(&V::MDLKTODAY, 30),
    Row(&V::MDLTODAY, 10),
    Row(&V::MFILEPOINTS, 20),
    Row(&V::MTLTODAY, 60),
    Row(&V::MMSGBASNAME, "General Messages"),
    Row(&V::MMSGBASENUM, 1),
    Row(&V::MFILNAME, "Misc. Files"),
    Row(&V::MFILNUM, 1),
    Row(&V::MNODENUM, 1),
    Row(&V::MCONFTAG, '@'),
    Row(&V::MCONFNAM, "Default"),
    Row(&V::MMSGNUM, 23),
    Row(&V::MHIMSG, 58),
    Row(&V::MMAXLINES, 255),
    Row(&V::MDELAYT, 500),
    Row(&V::MSYSCALNUM, 2365),
    Row(&V::MGENDER, 'M'),
    Row(&V::MPCR, 210),
    Row(&V::MBALANCE, 100),
    Row(&V::MBAUDRATE, "2400"),
    Row(&V::MTIMELEFT, 100),
    Row(&V::MDLONEDAY, 10),
    Row(&V::MDLKONEDAY, 200),
    Row(&V::MCREDITS, 23),
    Row(&V::MDEBITS, 0),
    Row(&V::MDAYSEXP, 30),
    Row(&V::MMSGLEFT, 10),
};

// --- Start-up

constexpr std::uint8_t kWrongHostExit = 1;
constexpr std::uint8_t kMissingExit = 2;
// Line input takes at most 126 characters; the paths keep all of them.
constexpr std::size_t kWholeLine = 255;

void show_title(Console& console) {
  COLORCHNG(console, 11, kColourUnchanged);
  console.paint_screen(IMAGEDATA);
  while (console.ReadKey() == 0) {
  }
  console.ClrScr();
}

constexpr std::string_view kWelcome[] = {
    "  Welcome to Tincta Config.  There are a few questions that",
    "  you must answer in order for this  program to replace MCI",
    "  codes in the files you will be viewing.  ",
};

void show_welcome(Console& console) {
  console.write_line_end();
  for (std::string_view line : kWelcome) console.write_line(line);
  console.write_line_end();
}

void enter_host_directory(SetupState& state) {
  Console& console = state.console;
  COLORCHNG(console, 9, kColourUnchanged);
  console.write_line("Please enter the path of your");
  console.write("main Quorvane Files (Ex. C:\\BBS ): ");
  state.ORIGPATH = state.dos.GetDir();
  state.BBSPATH = console.read_line(kWholeLine);
  if (!state.BBSPATH.empty() && state.BBSPATH.back() == '\\')
    state.BBSPATH = CHOP(state.BBSPATH, static_cast<int>(state.BBSPATH.size()) - 1);
  if (state.dos.ChDir(state.BBSPATH) != kOk)
    ERRORHANDLER(console, kPathNotFound, state.BBSPATH, true, kWrongHostExit);
}

// Reads the first record of `name` in the current directory, or reports the file
// missing and ends the program.
template <std::size_t Size>
std::vector<std::uint8_t> read_first_record(SetupState& state, std::string_view name) {
  std::vector<std::uint8_t> record(Size);
  RecordFile file;
  if (const int err = file.Reset(state.dos, name, Size); err != kOk || file.Read(record) != kOk) {
    note_reason(state, name, file, err);
    ERRORHANDLER(state.console, kFileNotFound, std::string(name), true, kMissingExit);
  }
  check_io(state.console, file.Close());
  return record;
}

void read_general(SetupState& state) {
  const auto bytes = read_first_record<kGeneralRecSize>(state, "QUORVANE.DAT");
  const GENERALREC GENR =
      decode_general_rec(std::span<const std::uint8_t>(bytes).first<kGeneralRecSize>());
  state.DDATAPATH = CHOP(GENR.DATAPATH, static_cast<int>(GENR.DATAPATH.size()) - 1);
  state.values.MBBSNAME = GENR.BBSNAME;
  state.values.MSYSOPNAME = GENR.SYSOPNAME;
  state.values.MBBSPHONE = GENR.BBSPHONE;
}

// The data directory is found once, from the host directory (current now): a drive
// letter stands for the host tree it lies in, a relative path lies under the host
// directory, and an empty one is the host directory itself. From then on DDATAPATH is
// the directory found, so the pickers reach it from the starting directory too.
void enter_data_directory(SetupState& state) {
  const std::string host = state.dos.GetDir();
  std::string target =
      state.DDATAPATH.empty() ? host : state.dos.resolve_under(state.DDATAPATH, host);
  if (target.empty()) target = state.DDATAPATH;  // not found: the change reports it
  // Named as the host's file gives it, which is what the sysop can look up.
  check_io(state.console, state.dos.ChDir(target), state.DDATAPATH);
  state.DDATAPATH = state.dos.GetDir();
}

void read_strings(SetupState& state) {
  const auto bytes = read_first_record<kFStringRecSize>(state, "STRING.DAT");
  const FSTRINGREC STRR =
      decode_fstring_rec(std::span<const std::uint8_t>(bytes).first<kFStringRecSize>());
  state.values.MPAUSE = STRR.PAUSE;
  state.values.MCONTINUE = STRR.CONTINUE;
}

// --- Saving: one record, written whole or not at all, in the starting directory.

constexpr std::string_view kConfigName = "TINCTA.CFG";

void save(SetupState& state) {
  const TINCTAREC TNCR = record_from_values(state.values);
  const auto bytes = encode_tinc_rec(TNCR);
  const int result = write_file_safely(state.dos, kConfigName, bytes, state.write_steps);
  if (result != kOk) run_error(state.console, result, state.dos.host_path(kConfigName));
}

}  // namespace

SubstitutionValues default_values() {
  SubstitutionValues values;
  for (const DefaultRow& row : kDefaults)
    std::visit(
        [&](const auto& d) {
          using T = std::remove_reference_t<decltype(values.*d.field)>;
          values.*d.field = T(d.value);
        },
        row);
  return values;
}

void set_defaults(SubstitutionValues& values, const Dos& dos) {
  values = default_values();
  values.MFREEK = dos.DiskFree();
}

void SETUP(SetupState& state) {
  Console& console = state.console;
  set_defaults(state.values, state.dos);
  show_title(console);
  show_welcome(console);
  enter_host_directory(state);
  read_general(state);
  enter_data_directory(state);
  read_strings(state);
  check_io(console, state.dos.ChDir(state.ORIGPATH), state.ORIGPATH);
  SETPAGE1(state);
  run_menu(state);
  save(state);
  throw ProgramExit{0};
}

}  // namespace tincta
