// The record's byte layout, its numbers and strings, and the substitution values.
#include "shared/tncrec.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tincta {
namespace {

using Bytes = std::array<std::uint8_t, kTincRecSize>;

// The span has a fixed extent, so a buffer of another size would fail to compile.
TINCTAREC Decode(const Bytes& bytes) {
  return decode_tinc_rec(std::span<const std::uint8_t, kTincRecSize>(bytes));
}

// The layout as a sysop's other tools see it, written out independently of the code.
struct LayoutCase {
  const char* field;
  std::size_t offset;
  // Bytes in the record, with a string's length byte included: HANDLE takes 37 for 36 characters.
  std::size_t size;
  // Fills a string to capacity with 'x', or gives a number all one-bits.
  std::function<void(TINCTAREC&)> set;
  bool is_string = false;
};

// Listed in record order, each offset being the previous offset plus the previous size, as in 0 +
// 37 = 37 and 37 + 37 = 74. A new or resized field shifts every offset after it.
std::vector<LayoutCase> layout_cases() {
  // Builds a setter for one string member. The inner lambda captures by value because it is kept
  // in the table long after this call's parameters are gone.
  auto str = [](std::string TINCTAREC::*m, std::size_t n) {
    return [m, n](TINCTAREC& r) { r.*m = std::string(n, 'x'); };
  };
  return {
      {"HANDLE", 0, 37, str(&TINCTAREC::HANDLE, 36), true},
      {"REALNAME", 37, 37, str(&TINCTAREC::REALNAME, 36), true},
      {"PHONE", 74, 13, str(&TINCTAREC::PHONE, 12), true},
      {"STREETAD", 87, 31, str(&TINCTAREC::STREETAD, 30), true},
      {"CITYSTAT", 118, 31, str(&TINCTAREC::CITYSTAT, 30), true},
      {"ZIPCODE", 149, 11, str(&TINCTAREC::ZIPCODE, 10), true},
      {"SL", 160, 1, [](TINCTAREC& r) { r.SL = 0xFF; }},
      {"DSL", 161, 1, [](TINCTAREC& r) { r.DSL = 0xFF; }},
      {"LASTON", 162, 9, str(&TINCTAREC::LASTON, 8), true},
      {"LOGGEDON", 171, 2, [](TINCTAREC& r) { r.LOGGEDON = 0xFFFF; }},
      {"UPLOADS", 173, 2, [](TINCTAREC& r) { r.UPLOADS = 0xFFFF; }},
      {"DOWNLOADS", 175, 2, [](TINCTAREC& r) { r.DOWNLOADS = 0xFFFF; }},
      {"UK", 177, 4, [](TINCTAREC& r) { r.UK = -1; }},
      {"DK", 181, 4, [](TINCTAREC& r) { r.DK = -1; }},
      {"MSGPOST", 185, 2, [](TINCTAREC& r) { r.MSGPOST = 0xFFFF; }},
      {"DLKTODAY", 187, 2, [](TINCTAREC& r) { r.DLKTODAY = 0xFFFF; }},
      {"DLTODAY", 189, 2, [](TINCTAREC& r) { r.DLTODAY = 0xFFFF; }},
      {"FILEPOINTS", 191, 2, [](TINCTAREC& r) { r.FILEPOINTS = -1; }},
      {"TLTODAY", 193, 2, [](TINCTAREC& r) { r.TLTODAY = -1; }},
      {"MSGBASNAME", 195, 41, str(&TINCTAREC::MSGBASNAME, 40), true},
      {"MSGBASENUM", 236, 1, [](TINCTAREC& r) { r.MSGBASENUM = 0xFF; }},
      {"FILNAME", 237, 41, str(&TINCTAREC::FILNAME, 40), true},
      {"FILNUM", 278, 1, [](TINCTAREC& r) { r.FILNUM = 0xFF; }},
      {"NODENUM", 279, 1, [](TINCTAREC& r) { r.NODENUM = 0xFF; }},
      {"CONFTAG", 280, 1, [](TINCTAREC& r) { r.CONFTAG = 0xFF; }},
      {"CONFNAM", 281, 41, str(&TINCTAREC::CONFNAM, 40), true},
      {"FREEK", 322, 4, [](TINCTAREC& r) { r.FREEK = -1; }},
      {"MSGNUM", 326, 2, [](TINCTAREC& r) { r.MSGNUM = 0xFFFF; }},
      {"HIMSG", 328, 2, [](TINCTAREC& r) { r.HIMSG = 0xFFFF; }},
      {"MAXLINES", 330, 1, [](TINCTAREC& r) { r.MAXLINES = 0xFF; }},
      {"DELAYT", 331, 2, [](TINCTAREC& r) { r.DELAYT = 0xFFFF; }},
      {"PAUSE", 333, 81, str(&TINCTAREC::PAUSE, 80), true},
      {"CONTINUE", 414, 81, str(&TINCTAREC::CONTINUE, 80), true},
      {"SYSCALNUM", 495, 4, [](TINCTAREC& r) { r.SYSCALNUM = -1; }},
      {"GENDER", 499, 1, [](TINCTAREC& r) { r.GENDER = 0xFF; }},
      {"BBSNAME", 500, 41, str(&TINCTAREC::BBSNAME, 40), true},
      {"BBSPHONE", 541, 13, str(&TINCTAREC::BBSPHONE, 12), true},
      {"SYSOPNAME", 554, 31, str(&TINCTAREC::SYSOPNAME, 30), true},
      {"PCR", 585, 2, [](TINCTAREC& r) { r.PCR = 0xFFFF; }},
      {"BALANCE", 587, 4, [](TINCTAREC& r) { r.BALANCE = -1; }},
      {"BAUDRATE", 591, 6, str(&TINCTAREC::BAUDRATE, 5), true},
      {"TIMELEFT", 597, 4, [](TINCTAREC& r) { r.TIMELEFT = -1; }},
      {"DLONEDAY", 601, 2, [](TINCTAREC& r) { r.DLONEDAY = 0xFFFF; }},
      {"DLKONEDAY", 603, 2, [](TINCTAREC& r) { r.DLKONEDAY = 0xFFFF; }},
      {"CREDITS", 605, 4, [](TINCTAREC& r) { r.CREDITS = -1; }},
      {"DEBITS", 609, 4, [](TINCTAREC& r) { r.DEBITS = -1; }},
      {"DAYSEXP", 613, 2, [](TINCTAREC& r) { r.DAYSEXP = 0xFFFF; }},
      {"MSGLEFT", 615, 2, [](TINCTAREC& r) { r.MSGLEFT = 0xFFFF; }},
  };
}

// A record with every field zero or empty: strings and numbers alike encode as zeros.
TINCTAREC zero_record() {
  // These two are cleared by hand so that the record encodes as zeros whatever they start with.
  TINCTAREC r;
  r.CONFTAG = 0;
  r.GENDER = 0;
  return r;
}

// One field at a time is set in a zero record and all 617 bytes are compared, so a field that
// spills into a neighbour is caught as well as one in the wrong place. A full string shows its
// length first, 36 for HANDLE, then the x's. All-ones numbers look the same in either byte order,
// which the next test settles.
TEST(TincRecLayout, EachFieldOccupiesExactlyItsOwnBytes) {
  const auto cases = layout_cases();
  std::size_t covered = 0;
  for (const LayoutCase& c : cases) {
    TINCTAREC rec = zero_record();
    c.set(rec);
    const Bytes bytes = encode_tinc_rec(rec);
    for (std::size_t i = 0; i < kTincRecSize; ++i) {
      std::uint8_t expected = 0;
      if (i >= c.offset && i < c.offset + c.size)
        expected = !c.is_string    ? 0xFF
                   : i == c.offset ? static_cast<std::uint8_t>(c.size - 1)
                                   : 'x';
      // Stops at the first wrong byte; a shifted field would otherwise report a failure for many
      // of them.
      ASSERT_EQ(bytes[i], expected) << c.field << ", byte " << i;
    }
    EXPECT_EQ(Decode(bytes), rec) << c.field;
    covered += c.size;
  }
  // Together with the byte checks above, a sum of exactly 617 means the fields leave no gap and do
  // not overlap.
  EXPECT_EQ(covered, kTincRecSize);
}

// The low byte comes first: 3Dh, 09h is 093Dh = 2365. The same all-ones pattern reads as 65535 in
// LOGGEDON, which is unsigned, and as -1 in the signed UK; FFFBh in FILEPOINTS is -5. Encoding
// again must restore the same bytes.
TEST(TincRecNumbers, AreLittleEndianAndSignedWhereTheFieldIs) {
  Bytes bytes{};
  bytes[495] = 0x3D;  // SYSCALNUM
  bytes[496] = 0x09;
  bytes[191] = 0xFB;  // FILEPOINTS -5
  bytes[192] = 0xFF;
  bytes[171] = 0xFF;  // LOGGEDON 65535
  bytes[172] = 0xFF;
  for (int i = 177; i < 181; ++i) bytes[static_cast<std::size_t>(i)] = 0xFF;  // UK -1
  bytes[322] = 0x78;                                                          // FREEK 0x12345678
  bytes[323] = 0x56;
  bytes[324] = 0x34;
  bytes[325] = 0x12;
  const TINCTAREC rec = Decode(bytes);
  EXPECT_EQ(rec.SYSCALNUM, 2365);
  EXPECT_EQ(rec.FILEPOINTS, -5);
  EXPECT_EQ(rec.LOGGEDON, 65535);
  EXPECT_EQ(rec.UK, -1);
  EXPECT_EQ(rec.FREEK, 0x12345678);
  EXPECT_EQ(encode_tinc_rec(rec), bytes);
}

// Record bytes may hold a length larger than the field. 200 in HANDLE is read as its capacity, 36,
// and 9 in BAUDRATE as 5, so the read stops before the next field's bytes.
TEST(TincRecStrings, AnOverlongLengthByteYieldsTheFieldsFullCharacters) {
  Bytes bytes{};
  bytes[0] = 200;  // HANDLE, capacity 36
  for (std::size_t i = 1; i <= 36; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  bytes[37] = 3;  // REALNAME right behind it must not leak in
  bytes[38] = 'J';
  bytes[591] = 9;  // BAUDRATE, capacity 5
  for (std::size_t i = 592; i < 597; ++i) bytes[i] = '9';
  const TINCTAREC rec = Decode(bytes);
  ASSERT_EQ(rec.HANDLE.size(), 36u);
  EXPECT_EQ(rec.HANDLE.front(), 'b');
  // A valid length is taken at its word: 3 gives J and two zero bytes, not a string that ends at
  // the first zero. The explicit size is needed because the literal alone would stop there.
  EXPECT_EQ(rec.REALNAME, std::string("J\0\0", 3));
  EXPECT_EQ(rec.BAUDRATE, "99999");
}

// "115200" has six characters for a field of five, so it is stored as "11520" with length 5, the
// end being cut. After "abc" the bytes up to 36 must be zero, so equal records encode to equal
// bytes.
TEST(TincRecStrings, EncodingCutsToCapacityAndZeroesTheRestOfTheField) {
  TINCTAREC rec = zero_record();
  rec.HANDLE = "abc";
  rec.BAUDRATE = "115200";
  const Bytes bytes = encode_tinc_rec(rec);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[3], 'c');
  for (std::size_t i = 4; i < 37; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[591], 5);
  EXPECT_EQ(Decode(bytes).BAUDRATE, "11520");
}

// No two fields of the same kind share a value, so copying one into another's place makes a
// comparison fail. The unsigned words are above 32767 and would turn negative if read as signed,
// and several signed fields are negative. The strings fit their fields, since a cut would spoil
// the round trip.
TINCTAREC distinct_record() {
  TINCTAREC r;
  r.HANDLE = "The Handle";
  r.REALNAME = "Mary Ann Smith";
  r.PHONE = "555-123-4567";
  r.STREETAD = "12 Elm Row";
  r.CITYSTAT = "Brookfield, OR";
  r.ZIPCODE = "97000-1234";
  r.SL = 201;
  r.DSL = 202;
  r.LASTON = "12/31/99";
  r.LOGGEDON = 60001;
  r.UPLOADS = 60002;
  r.DOWNLOADS = 60003;
  r.UK = -100001;
  r.DK = 100002;
  r.MSGPOST = 60004;
  r.DLKTODAY = 60005;
  r.DLTODAY = 60006;
  r.FILEPOINTS = -30001;
  r.TLTODAY = 30002;
  r.MSGBASNAME = "Base name";
  r.MSGBASENUM = 203;
  r.FILNAME = "File name";
  r.FILNUM = 204;
  r.NODENUM = 205;
  r.CONFTAG = 'Q';
  r.CONFNAM = "Conference";
  r.FREEK = 2000000001;
  r.MSGNUM = 60007;
  r.HIMSG = 60008;
  r.MAXLINES = 206;
  r.DELAYT = 60009;
  r.PAUSE = "|14Pause@9";
  r.CONTINUE = "^3More?";
  r.SYSCALNUM = -2000000002;
  r.GENDER = 'F';
  r.BBSNAME = "Board";
  r.BBSPHONE = "555-765-4321";
  r.SYSOPNAME = "Op";
  r.PCR = 60010;
  r.BALANCE = -5;
  r.BAUDRATE = "14400";
  r.TIMELEFT = 77;
  r.DLONEDAY = 60011;
  r.DLKONEDAY = 60012;
  r.CREDITS = 2000000003;
  r.DEBITS = -2000000004;
  r.DAYSEXP = 60013;
  r.MSGLEFT = 60014;
  return r;
}

// Relies on the distinct values: two fields swapped in just one direction would come back
// exchanged.
TEST(TincRec, DecodingWhatWasEncodedGivesTheRecordBack) {
  const TINCTAREC rec = distinct_record();
  EXPECT_EQ(Decode(encode_tinc_rec(rec)), rec);
}

// The paging switch has no counterpart in the record. It is set before filling so that a fill that
// reset the whole structure would be noticed.
TEST(SubstitutionValues, FillingCopiesEveryFieldAndSavingPutsEachBack) {
  const TINCTAREC rec = distinct_record();
  SubstitutionValues values;
  values.MPAUSEOFF = true;
  fill_substitution_values(rec, values);
  EXPECT_EQ(record_from_values(values), rec);
  EXPECT_EQ(values.MSYSCALNUM, -2000000002);
  EXPECT_EQ(values.MCONFTAG, 'Q');
  EXPECT_TRUE(values.MPAUSEOFF) << "filling leaves the paging switch alone";
}

// The working values can outgrow the record's fields, 50 characters against 36 and 90 against 80.
// The cut is already made in the record returned, before any encoding.
TEST(SubstitutionValues, SavingCutsOverlongWorkingValuesToTheirFields) {
  SubstitutionValues values;
  values.MHANDLE = std::string(50, 'h');
  values.MPAUSE = std::string(90, 'p');
  const TINCTAREC rec = record_from_values(values);
  EXPECT_EQ(rec.HANDLE, std::string(36, 'h'));
  EXPECT_EQ(rec.PAUSE, std::string(80, 'p'));
}

struct NameCase {
  std::string real_name, first, last;
  // The quotes keep a leading or trailing blank visible in a failure report, which is what sets
  // "John " and " Doe" apart.
  friend std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << '"' << c.real_name << '"';
  }
};

class NamesFromRealName : public testing::TestWithParam<NameCase> {};

// The first name ends at the first blank and the last name starts after the last one, so "Mary Ann
// Smith" drops the middle word and "John " has an empty last name. Both are then cut to 18
// characters.
TEST_P(NamesFromRealName, FirstWordAndLastWordCutTo18) {
  TINCTAREC rec;
  rec.REALNAME = GetParam().real_name;
  SubstitutionValues values;
  fill_substitution_values(rec, values);
  EXPECT_EQ(values.MFNAME, GetParam().first);
  EXPECT_EQ(values.MLNAME, GetParam().last);
}

// The longest name is cut twice. Its first word and the blank use 24 of the 36 characters, which
// leaves 12, "Featherstone", as last name; the first name is then cut from 23 to 18. Cutting the
// words before the whole would give "Featherstonehaughs".
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesFromRealName,
    testing::Values(NameCase{"John Doe", "John", "Doe"},
                    NameCase{"Mary Ann Smith", "Mary", "Smith"}, NameCase{"John ", "John", ""},
                    NameCase{" Doe", "", "Doe"}, NameCase{"", "", ""},
                    // A single word: no first name, the whole word as last name.
                    NameCase{"Cher", "", "Cher"}, NameCase{"X", "", "X"},
                    NameCase{"Bartholomewsworthington Doe", "Bartholomewsworthi", "Doe"},
                    NameCase{"Al Featherstonehaughsmith", "Al", "Featherstonehaughs"},
                    // The names come from the real name as cut to its 36 characters.
                    NameCase{"Bartholomewsworthington Featherstonehaughsmith", "Bartholomewsworthi",
                             "Featherstone"},
                    NameCase{"Abcdefghijklmnopqrstuvwxyz", "", "Abcdefghijklmnopqr"}));

}  // namespace
}  // namespace tincta
