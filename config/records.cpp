// The host records' field offsets, in one table per record, and the short-string codec
// they share.
#include "config/records.h"

#include <algorithm>

namespace tincta {
namespace {

// A short string of at most `capacity` characters stored in capacity + 1 bytes at
// `offset`, and the member it maps to.
template <typename Rec>
struct StringField {
  std::size_t offset;
  std::size_t capacity;
  std::string Rec::*member;
};

constexpr StringField<GENERALREC> kGeneralFields[] = {
    {0, 40, &GENERALREC::DATAPATH},
    {369, 40, &GENERALREC::BBSNAME},
    {410, 12, &GENERALREC::BBSPHONE},
    {423, 30, &GENERALREC::SYSOPNAME},
};

constexpr StringField<FSTRINGREC> kFStringFields[] = {
    {730, 80, &FSTRINGREC::PAUSE},
    {4085, 80, &FSTRINGREC::CONTINUE},
};

constexpr StringField<BOARDREC> kBoardFields[] = {{0, 40, &BOARDREC::NAME}};
constexpr StringField<ULREC> kUlFields[] = {{0, 40, &ULREC::NAME}};

constexpr std::size_t kConferenceEntrySize = 62;
constexpr StringField<ConferenceEntry> kConferenceFields[] = {
    {0, 20, &ConferenceEntry::ACS},
    {21, 40, &ConferenceEntry::NAME},
};
static_assert(kConferenceCount * kConferenceEntrySize == kConfRecSize);

std::string get_short_string(std::span<const std::uint8_t> bytes, std::size_t offset,
                             std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  const auto* first = bytes.data() + offset + 1;
  return std::string(first, first + length);
}

void put_short_string(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t capacity,
                      const std::string& text) {
  const std::size_t length = std::min(text.size(), capacity);
  bytes[offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

template <typename Rec, std::size_t N>
Rec Decode(std::span<const std::uint8_t> bytes, const StringField<Rec> (&fields)[N]) {
  Rec rec;
  for (const auto& field : fields)
    rec.*field.member = get_short_string(bytes, field.offset, field.capacity);
  return rec;
}

template <typename Rec, std::size_t N>
void Encode(std::span<std::uint8_t> bytes, const Rec& rec, const StringField<Rec> (&fields)[N]) {
  for (const auto& field : fields)
    put_short_string(bytes, field.offset, field.capacity, rec.*field.member);
}

template <typename Rec, std::size_t N>
std::vector<std::uint8_t> encode_record(std::size_t size, const Rec& rec,
                                        const StringField<Rec> (&fields)[N]) {
  std::vector<std::uint8_t> bytes(size, 0);
  Encode(std::span<std::uint8_t>(bytes), rec, fields);
  return bytes;
}

}  // namespace

GENERALREC decode_general_rec(std::span<const std::uint8_t, kGeneralRecSize> bytes) {
  return Decode(bytes, kGeneralFields);
}

FSTRINGREC decode_fstring_rec(std::span<const std::uint8_t, kFStringRecSize> bytes) {
  return Decode(bytes, kFStringFields);
}

BOARDREC decode_board_rec(std::span<const std::uint8_t, kBoardRecSize> bytes) {
  return Decode(bytes, kBoardFields);
}

ULREC decode_ul_rec(std::span<const std::uint8_t, kUlRecSize> bytes) {
  return Decode(bytes, kUlFields);
}

CONFREC decode_conf_rec(std::span<const std::uint8_t, kConfRecSize> bytes) {
  CONFREC rec;
  for (std::size_t i = 0; i < kConferenceCount; ++i)
    rec.CONFERENCE[i] =
        Decode(bytes.subspan(i * kConferenceEntrySize, kConferenceEntrySize), kConferenceFields);
  return rec;
}

std::vector<std::uint8_t> encode_general_rec(const GENERALREC& rec) {
  return encode_record(kGeneralRecSize, rec, kGeneralFields);
}

std::vector<std::uint8_t> encode_fstring_rec(const FSTRINGREC& rec) {
  return encode_record(kFStringRecSize, rec, kFStringFields);
}

std::vector<std::uint8_t> encode_board_rec(const BOARDREC& rec) {
  return encode_record(kBoardRecSize, rec, kBoardFields);
}

std::vector<std::uint8_t> encode_ul_rec(const ULREC& rec) {
  return encode_record(kUlRecSize, rec, kUlFields);
}

std::vector<std::uint8_t> encode_conf_rec(const CONFREC& rec) {
  std::vector<std::uint8_t> bytes(kConfRecSize, 0);
  for (std::size_t i = 0; i < kConferenceCount; ++i)
    Encode(std::span<std::uint8_t>(bytes).subspan(i * kConferenceEntrySize, kConferenceEntrySize),
           rec.CONFERENCE[i], kConferenceFields);
  return bytes;
}

}  // namespace tincta
