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

std::string GetShortString(std::span<const std::uint8_t> bytes, std::size_t offset,
                           std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  const auto* first = bytes.data() + offset + 1;
  return std::string(first, first + length);
}

void PutShortString(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t capacity,
                    const std::string& text) {
  const std::size_t length = std::min(text.size(), capacity);
  bytes[offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

template <typename Rec, std::size_t N>
Rec Decode(std::span<const std::uint8_t> bytes, const StringField<Rec> (&fields)[N]) {
  Rec rec;
  for (const auto& field : fields)
    rec.*field.member = GetShortString(bytes, field.offset, field.capacity);
  return rec;
}

template <typename Rec, std::size_t N>
void Encode(std::span<std::uint8_t> bytes, const Rec& rec, const StringField<Rec> (&fields)[N]) {
  for (const auto& field : fields)
    PutShortString(bytes, field.offset, field.capacity, rec.*field.member);
}

template <typename Rec, std::size_t N>
std::vector<std::uint8_t> EncodeRecord(std::size_t size, const Rec& rec,
                                       const StringField<Rec> (&fields)[N]) {
  std::vector<std::uint8_t> bytes(size, 0);
  Encode(std::span<std::uint8_t>(bytes), rec, fields);
  return bytes;
}

}  // namespace

GENERALREC DecodeGeneralRec(std::span<const std::uint8_t, kGeneralRecSize> bytes) {
  return Decode(bytes, kGeneralFields);
}

FSTRINGREC DecodeFStringRec(std::span<const std::uint8_t, kFStringRecSize> bytes) {
  return Decode(bytes, kFStringFields);
}

BOARDREC DecodeBoardRec(std::span<const std::uint8_t, kBoardRecSize> bytes) {
  return Decode(bytes, kBoardFields);
}

ULREC DecodeUlRec(std::span<const std::uint8_t, kUlRecSize> bytes) {
  return Decode(bytes, kUlFields);
}

CONFREC DecodeConfRec(std::span<const std::uint8_t, kConfRecSize> bytes) {
  CONFREC rec;
  for (std::size_t i = 0; i < kConferenceCount; ++i)
    rec.CONFERENCE[i] =
        Decode(bytes.subspan(i * kConferenceEntrySize, kConferenceEntrySize), kConferenceFields);
  return rec;
}

std::vector<std::uint8_t> EncodeGeneralRec(const GENERALREC& rec) {
  return EncodeRecord(kGeneralRecSize, rec, kGeneralFields);
}

std::vector<std::uint8_t> EncodeFStringRec(const FSTRINGREC& rec) {
  return EncodeRecord(kFStringRecSize, rec, kFStringFields);
}

std::vector<std::uint8_t> EncodeBoardRec(const BOARDREC& rec) {
  return EncodeRecord(kBoardRecSize, rec, kBoardFields);
}

std::vector<std::uint8_t> EncodeUlRec(const ULREC& rec) {
  return EncodeRecord(kUlRecSize, rec, kUlFields);
}

std::vector<std::uint8_t> EncodeConfRec(const CONFREC& rec) {
  std::vector<std::uint8_t> bytes(kConfRecSize, 0);
  for (std::size_t i = 0; i < kConferenceCount; ++i)
    Encode(std::span<std::uint8_t>(bytes).subspan(i * kConferenceEntrySize, kConferenceEntrySize),
           rec.CONFERENCE[i], kConferenceFields);
  return bytes;
}

}  // namespace tincta
