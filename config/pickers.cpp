// The base and conference pickers. The two base pickers are one routine over a table of
// what tells them apart.
#include "config/pickers.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "config/cwrite.h"
#include "config/prompt_answers.h"
#include "config/records.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/dos/record_file.h"
#include "shared/errorhandler.h"
#include "shared/run_error.h"

namespace tincta {
namespace {

using V = SubstitutionValues;

constexpr std::uint8_t kMissingExit = 2;

// The base numbers are one byte: a longer list is offered up to this many.
constexpr int kMostBases = 255;
// The list stops once, after this entry, so that the first screenful can be read.
constexpr int kPauseAfter = 24;

struct BaseList {
  std::string_view file;
  std::size_t record_size;
  std::string (*name_of)(std::span<const std::uint8_t> record);
  std::string_view prompt;
  std::uint8_t V::*number;
  std::string V::*name;
};

constexpr BaseList kMessageBases = {
    "MBASES.DAT",
    kBoardRecSize,
    [](std::span<const std::uint8_t> record) {
      return decode_board_rec(record.first<kBoardRecSize>()).NAME;
    },
    "^4 Please Choose a Default Message Base : ",
    &V::MMSGBASENUM,
    &V::MMSGBASNAME,
};

constexpr BaseList kFileBases = {
    "FBASES.DAT",
    kUlRecSize,
    [](std::span<const std::uint8_t> record) {
      return decode_ul_rec(record.first<kUlRecSize>()).NAME;
    },
    "^4 Please Choose a Default File Base : ",
    &V::MFILNUM,
    &V::MFILNAME,
};

void enter_data_directory(SetupState& state) {
  if (state.dos.ChDir(state.DDATAPATH) != kOk)
    ERRORHANDLER(state.console, kPathNotFound, state.DDATAPATH, true, kMissingExit);
}

void open_list(SetupState& state, RecordFile& file, std::string_view name, std::size_t size) {
  if (const int err = file.Reset(state.dos, name, size); err != kOk) {
    note_reason(state, name, file, err);
    ERRORHANDLER(state.console, kFileNotFound, std::string(name), true, kMissingExit);
  }
}

void close_and_return(SetupState& state, RecordFile& file) {
  check_io(state.console, file.Close());
  check_io(state.console, state.dos.ChDir(state.ORIGPATH), state.ORIGPATH);
}

void list_entry(Console& console, int number, const std::string& name) {
  CWRITE(console, "^0 ");
  console.write_number(number);
  if (number < 100) console.write(' ');
  if (number < 10) console.write(' ');
  CWRITE(console, " ^5" + name + std::string(kMenuLineEnd));
}

// Any key goes on; an extended key after its second code.
void pause_list(Console& console) {
  console.write(" -- Pause -- ");
  while (console.ReadKey() == 0) {
  }
  console.write(std::string(14, '\b'));
}

void pick_base(SetupState& state, const BaseList& list, std::uint8_t typed) {
  Console& console = state.console;
  echo_key(console, typed);
  enter_data_directory(state);
  RecordFile file;
  open_list(state, file, list.file, list.record_size);

  console.ClrScr();
  CWRITE(console, "^4:^0NNN^4:^3 Base Name\n\r");
  CWRITE(console, "^4:===:==============================\n\r");
  std::int64_t records = 0;
  check_io(console, file.FileSize(records));
  const int count = static_cast<int>(std::min<std::int64_t>(records, kMostBases));
  std::vector<std::uint8_t> record(list.record_size);
  int BASMAX = 0;
  for (int I = 1; I <= count; ++I) {
    check_io(console, file.Read(record));
    list_entry(console, I, list.name_of(record));
    if (I == kPauseAfter) pause_list(console);
    BASMAX = I;
  }

  CWRITE(console, list.prompt);
  const int choice =
      std::min<int>(read_byte_number(console, [&] { CWRITE(console, list.prompt); }), BASMAX);
  state.values.*list.number = static_cast<std::uint8_t>(choice);
  // Base 0 (the only choice an empty list offers) reads no record, so no name comes
  // with it: the name held before stays.
  if (choice > 0) {
    check_io(console, file.Seek(0));
    std::string name;
    for (int I = 1; I <= choice; ++I) {
      check_io(console, file.Read(record));
      name = list.name_of(record);
    }
    state.values.*list.name = name;
  }
  close_and_return(state, file);
}

CONFREC read_conferences(Console& console, RecordFile& file) {
  std::vector<std::uint8_t> record(kConfRecSize);
  check_io(console, file.Read(record));
  return decode_conf_rec(std::span<const std::uint8_t>(record).first<kConfRecSize>());
}

}  // namespace

void pick_message_base(SetupState& state, std::uint8_t typed) {
  pick_base(state, kMessageBases, typed);
}

void pick_file_base(SetupState& state, std::uint8_t typed) {
  pick_base(state, kFileBases, typed);
}

void pick_conference(SetupState& state, std::uint8_t typed) {
  Console& console = state.console;
  echo_key(console, typed);
  enter_data_directory(state);
  RecordFile file;
  open_list(state, file, "CONFRENC.DAT", kConfRecSize);

  console.ClrScr();
  CWRITE(console, "^0N^4:^3Conference Name\n\r");
  CWRITE(console, "^4=:=========================================\n\r");
  CONFREC CONR = read_conferences(console, file);
  for (std::uint8_t tag = kFirstConference; tag <= kLastConference; ++tag) {
    const std::string& name = CONR.entry(tag).NAME;
    if (name.empty()) continue;
    CWRITE(console, std::string("^0") + static_cast<char>(tag) + ' ');
    CWRITE(console, "^3" + name + std::string(kMenuLineEnd));
  }

  constexpr std::string_view kPrompt = "^4Please Choose a Conference : ";
  CWRITE(console, kPrompt);
  const std::uint8_t MTAG = read_conference_tag(console, [&] { CWRITE(console, kPrompt); });
  check_io(console, file.Seek(0));
  CONR = read_conferences(console, file);
  state.values.MCONFNAM = CONR.entry(MTAG).NAME;
  state.values.MCONFTAG = MTAG;
  close_and_return(state, file);
}

}  // namespace tincta
