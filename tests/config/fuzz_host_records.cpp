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
std::vector<std::uint8_t> AsRecord(const std::uint8_t* data, std::size_t size) {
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
      DecodeGeneralRec(Fixed<kGeneralRecSize>(AsRecord<kGeneralRecSize>(data, size)));
  Check(general.DATAPATH.size() <= 40 && general.BBSNAME.size() <= 40 &&
        general.BBSPHONE.size() <= 12 && general.SYSOPNAME.size() <= 30);
  const auto strings =
      DecodeFStringRec(Fixed<kFStringRecSize>(AsRecord<kFStringRecSize>(data, size)));
  Check(strings.PAUSE.size() <= 80 && strings.CONTINUE.size() <= 80);
  Check(DecodeBoardRec(Fixed<kBoardRecSize>(AsRecord<kBoardRecSize>(data, size))).NAME.size() <=
        40);
  Check(DecodeUlRec(Fixed<kUlRecSize>(AsRecord<kUlRecSize>(data, size))).NAME.size() <= 40);
  const auto conferences = DecodeConfRec(Fixed<kConfRecSize>(AsRecord<kConfRecSize>(data, size)));
  for (const ConferenceEntry& entry : conferences.CONFERENCE)
    Check(entry.ACS.size() <= 20 && entry.NAME.size() <= 40);
  // What the encoder writes back decodes to the same record.
  Check(DecodeConfRec(Fixed<kConfRecSize>(EncodeConfRec(conferences))) == conferences);
  Check(DecodeGeneralRec(Fixed<kGeneralRecSize>(EncodeGeneralRec(general))) == general);
  return 0;
}
