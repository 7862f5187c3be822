// Any bytes, taken as each of the five host records (cut or zero-padded to its size):
// every decoder stays inside its record and yields strings no longer than their fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "config/records.h"

namespace {

template <std::size_t Size>
std::vector<std::uint8_t> as_record(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> record(data, data + std::min(size, Size));
  record.resize(Size, 0);
  return record;
}

template <std::size_t Size>
std::span<const std::uint8_t, Size> Fixed(const std::vector<std::uint8_t>& record) {
  return std::span<const std::uint8_t>(record).first<Size>();
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tincta;
  // Exactly sized copies, so that a read past a record is a read past an allocation.
  const auto general =
      decode_general_rec(Fixed<kGeneralRecSize>(as_record<kGeneralRecSize>(data, size)));
  Check(general.DATAPATH.size() <= 40 && general.BBSNAME.size() <= 40 &&
        general.BBSPHONE.size() <= 12 && general.SYSOPNAME.size() <= 30);
  const auto strings =
      decode_fstring_rec(Fixed<kFStringRecSize>(as_record<kFStringRecSize>(data, size)));
  Check(strings.PAUSE.size() <= 80 && strings.CONTINUE.size() <= 80);
  Check(decode_board_rec(Fixed<kBoardRecSize>(as_record<kBoardRecSize>(data, size))).NAME.size() <=
        40);
  Check(decode_ul_rec(Fixed<kUlRecSize>(as_record<kUlRecSize>(data, size))).NAME.size() <= 40);
  const auto conferences =
      decode_conf_rec(Fixed<kConfRecSize>(as_record<kConfRecSize>(data, size)));
  for (const ConferenceEntry& entry : conferences.CONFERENCE)
    Check(entry.ACS.size() <= 20 && entry.NAME.size() <= 40);
  // What the encoder writes back decodes to the same record.
  Check(decode_conf_rec(Fixed<kConfRecSize>(encode_conf_rec(conferences))) == conferences);
  Check(decode_general_rec(Fixed<kGeneralRecSize>(encode_general_rec(general))) == general);
  return 0;
}
