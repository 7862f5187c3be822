// The host records: each used field at its offset, the rest left alone, and the record
// counts of the list files.
#include "config/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tincta {
namespace {

// A record of `size` bytes filled with `fill`, with a short string put at `offset`.
std::vector<std::uint8_t> record_with(std::size_t size, std::uint8_t fill, std::size_t offset,
                                      std::uint8_t length, const std::string& chars) {
  // The length byte is given apart from the characters so that the two can disagree, as with 255
  // over a field of 40. The caller must keep offset + 1 + chars.size() within size.
  std::vector<std::uint8_t> bytes(size, fill);
  bytes[offset] = length;
  for (std::size_t i = 0; i < chars.size(); ++i) bytes[offset + 1 + i] = chars[i];
  return bytes;
}

struct FieldCase {
  const char* name;
  std::size_t record_size;
  // Where the length byte stands; the characters start one byte later.
  std::size_t offset;
  // Characters without the length byte, so a field takes capacity + 1 bytes: BBSNAME fills 369 to
  // 409 and BBSPHONE begins at 410.
  std::size_t capacity;
  // Decodes a record and returns the field.
  std::function<std::string(const std::vector<std::uint8_t>&)> decode;
};

template <std::size_t N>
std::span<const std::uint8_t, N> Fixed(const std::vector<std::uint8_t>& bytes) {
  // The span only refers to bytes, which must hold at least N and outlive it. A temporary vector
  // passed here lasts until the end of the full expression, long enough for a decoder called in
  // it.
  return std::span<const std::uint8_t>(bytes).first<N>();
}

// Conference entries are 62 bytes each, in tag order from @: a length byte and 20 characters of
// ACS, then a length byte and 40 of NAME. C is entry 3, so its name is at 3 * 62 + 21 = 207.
const FieldCase kFieldCases[] = {
    {"DATAPATH", kGeneralRecSize, 0, 40,
     [](const auto& b) { return decode_general_rec(Fixed<kGeneralRecSize>(b)).DATAPATH; }},
    {"BBSNAME", kGeneralRecSize, 369, 40,
     [](const auto& b) { return decode_general_rec(Fixed<kGeneralRecSize>(b)).BBSNAME; }},
    {"BBSPHONE", kGeneralRecSize, 410, 12,
     [](const auto& b) { return decode_general_rec(Fixed<kGeneralRecSize>(b)).BBSPHONE; }},
    {"SYSOPNAME", kGeneralRecSize, 423, 30,
     [](const auto& b) { return decode_general_rec(Fixed<kGeneralRecSize>(b)).SYSOPNAME; }},
    {"PAUSE", kFStringRecSize, 730, 80,
     [](const auto& b) { return decode_fstring_rec(Fixed<kFStringRecSize>(b)).PAUSE; }},
    {"CONTINUE", kFStringRecSize, 4085, 80,
     [](const auto& b) { return decode_fstring_rec(Fixed<kFStringRecSize>(b)).CONTINUE; }},
    {"BOARDREC NAME", kBoardRecSize, 0, 40,
     [](const auto& b) { return decode_board_rec(Fixed<kBoardRecSize>(b)).NAME; }},
    {"ULREC NAME", kUlRecSize, 0, 40,
     [](const auto& b) { return decode_ul_rec(Fixed<kUlRecSize>(b)).NAME; }},
    {"conference @ NAME", kConfRecSize, 21, 40,
     [](const auto& b) { return decode_conf_rec(Fixed<kConfRecSize>(b)).entry('@').NAME; }},
    {"conference C NAME", kConfRecSize, 3 * 62 + 21, 40,
     [](const auto& b) { return decode_conf_rec(Fixed<kConfRecSize>(b)).entry('C').NAME; }},
    {"conference Z NAME", kConfRecSize, 26 * 62 + 21, 40,
     [](const auto& b) { return decode_conf_rec(Fixed<kConfRecSize>(b)).entry('Z').NAME; }},
    {"conference Z ACS", kConfRecSize, 26 * 62, 20,
     [](const auto& b) { return decode_conf_rec(Fixed<kConfRecSize>(b)).entry('Z').ACS; }},
};

TEST(HostRecords, EachFieldIsReadAtItsOffsetWhateverSurroundsIt) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    // Every other byte 0xAA: a field read from the wrong place shows it.
    const auto bytes = record_with(c.record_size, 0xAA, c.offset, 5, "Hello");
    EXPECT_EQ(c.decode(bytes), "Hello");
  }
}

TEST(HostRecords, ALengthAboveTheCapacityYieldsTheWholeField) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    // Length 255 is above every capacity in the table, so the decoder must cut it to the capacity
    // rather than believe it.
    const std::string full(c.capacity, 'x');
    // The bytes after the field are 'y': a read past the capacity shows them.
    const auto bytes = record_with(c.record_size, 'y', c.offset, 255, full);
    EXPECT_EQ(c.decode(bytes), full);
  }
}

TEST(HostRecords, ALengthOfFiveYieldsFiveCharacters) {
  // The characters after the stated length, here alChat, are leftovers and must not appear.
  const auto bytes = record_with(kBoardRecSize, 0, 0, 5, "GeneralChat");
  EXPECT_EQ(decode_board_rec(Fixed<kBoardRecSize>(bytes)).NAME, "Gener");
}

TEST(HostRecords, ConferenceWithAnEmptyNameIsEmptyWhateverTheEntryHolds) {
  std::vector<std::uint8_t> bytes(kConfRecSize, 'q');
  // Clears only the length byte of B's name, at 2 * 62 + 21 = 145; the 40 characters behind it
  // stay q and must be ignored.
  bytes[('B' - '@') * 62 + 21] = 0;
  const CONFREC rec = decode_conf_rec(Fixed<kConfRecSize>(bytes));
  EXPECT_EQ(rec.entry('B').NAME, "");
  EXPECT_EQ(rec.entry('A').NAME, std::string(40, 'q'));  // length byte 'q' is above 40
}

// Encoders write only the fields' bytes: a canary of everything else staying zero.
TEST(HostRecords, EncodersSetTheFieldsAndLeaveEveryOtherByteZero) {
  const GENERALREC general{"C:\\BBS\\DATA\\", "Board", "555-000-1111", "Sysop Name"};
  const auto bytes = encode_general_rec(general);
  ASSERT_EQ(bytes.size(), kGeneralRecSize);
  EXPECT_EQ(decode_general_rec(Fixed<kGeneralRecSize>(bytes)), general);
  // Only a string's own bytes count as used, so the unused tail of a field is checked for zero
  // too: DATAPATH has 12 characters and covers bytes 0 to 12 of its 41.
  const std::pair<std::size_t, std::size_t> used[] = {{0, 1 + general.DATAPATH.size()},
                                                      {369, 1 + general.BBSNAME.size()},
                                                      {410, 1 + general.BBSPHONE.size()},
                                                      {423, 1 + general.SYSOPNAME.size()}};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bool in_field = false;
    for (const auto& [offset, length] : used) in_field |= i >= offset && i < offset + length;
    if (!in_field) {
      ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
  }
}

TEST(HostRecords, EncodersCutStringsToTheirFieldAndRoundTrip) {
  const FSTRINGREC strings{std::string(90, 'p'), "|09More? "};
  const FSTRINGREC back = decode_fstring_rec(Fixed<kFStringRecSize>(encode_fstring_rec(strings)));
  EXPECT_EQ(back.PAUSE, std::string(80, 'p'));
  EXPECT_EQ(back.CONTINUE, "|09More? ");

  CONFREC conferences;
  // Index 0 is @ and index 26 is Z. The ACS of 25 characters must come back as 20 without running
  // into the name behind it.
  conferences.CONFERENCE[0] = {"s20", "Main Board"};
  conferences.CONFERENCE[26] = {std::string(25, 'a'), "Back Room"};
  const auto bytes = encode_conf_rec(conferences);
  ASSERT_EQ(bytes.size(), kConfRecSize);
  const CONFREC decoded = decode_conf_rec(Fixed<kConfRecSize>(bytes));
  EXPECT_EQ(decoded.entry('@'), (ConferenceEntry{"s20", "Main Board"}));
  EXPECT_EQ(decoded.entry('Z'), (ConferenceEntry{std::string(20, 'a'), "Back Room"}));
  EXPECT_EQ(decoded.entry('M'), ConferenceEntry{});
  // A record with a one-letter name still comes out at full size, which list files need because
  // their records stand one after another.
  EXPECT_EQ(encode_board_rec(BOARDREC{"x"}).size(), kBoardRecSize);
  EXPECT_EQ(encode_ul_rec(ULREC{"x"}).size(), kUlRecSize);
}

}  // namespace
}  // namespace tincta
