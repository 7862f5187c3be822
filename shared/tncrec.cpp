// TINCTAREC's byte layout, the substitution values' filling and the record's saving,
// all driven by one table of fields.
#include "shared/tncrec.h"

#include <algorithm>
#include <variant>

namespace tincta {
namespace {

// One field: where it lies in the 617 bytes, how many bytes it takes (a string's
// capacity is one less), and the record member and substitution value it maps to.
template <typename T>
struct Field {
  std::size_t offset;
  std::size_t size;
  T TINCTAREC::*rec;
  T SubstitutionValues::*value;
};

using FieldRow = std::variant<Field<std::string>, Field<std::uint8_t>, Field<std::uint16_t>,
                              Field<std::int16_t>, Field<std::int32_t>>;

template <typename T>
constexpr FieldRow Row(std::size_t offset, std::size_t size, T TINCTAREC::*rec,
                       T SubstitutionValues::*value) {
  return Field<T>{offset, size, rec, value};
}

using R = TINCTAREC;
using V = SubstitutionValues;

constexpr std::array<FieldRow, 48> kFields{{
    Row(0, 37, &R::HANDLE, &V::MHANDLE),
    Row(37, 37, &R::REALNAME, &V::MREALNAME),
    Row(74, 13, &R::PHONE, &V::MPHONE),
    Row(87, 31, &R::STREETAD, &V::MSTREETAD),
    Row(118, 31, &R::CITYSTAT, &V::MCITYSTAT),
    Row(149, 11, &R::ZIPCODE, &V::MZIPCODE),
    Row(160, 1, &R::SL, &V::MSL),
    Row(161, 1, &R::DSL, &V::MDSL),
    Row(162, 9, &R::LASTON, &V::MLASTON),
    Row(171, 2, &R::LOGGEDON, &V::MLOGGEDON),
    Row(173, 2, &R::UPLOADS, &V::MUPLOADS),
    Row(175, 2, &R::DOWNLOADS, &V::MDOWNLOADS),
    Row(177, 4, &R::UK, &V::MUK),
    Row(181, 4, &R::DK, &V::MDK),
    Row(185, 2, &R::MSGPOST, &V::MMSGPOST),
    Row(187, 2, &R::DLKTODAY, &V::MDLKTODAY),
    Row(189, 2, &R::DLTODAY, &V::MDLTODAY),
    Row(191, 2, &R::FILEPOINTS, &V::MFILEPOINTS),
    Row(193, 2, &R::TLTODAY, &V::MTLTODAY),
    Row(195, 41, &R::MSGBASNAME, &V::MMSGBASNAME),
    Row(236, 1, &R::MSGBASENUM, &V::MMSGBASENUM),
    Row(237, 41, &R::FILNAME, &V::MFILNAME),
    Row(278, 1, &R::FILNUM, &V::MFILNUM),
    Row(279, 1, &R::NODENUM, &V::MNODENUM),
    Row(280, 1, &R::CONFTAG, &V::MCONFTAG),
    Row(281, 41, &R::CONFNAM, &V::MCONFNAM),
    Row(322, 4, &R::FREEK, &V::MFREEK),
    Row(326, 2, &R::MSGNUM, &V::MMSGNUM),
    Row(328, 2, &R::HIMSG, &V::MHIMSG),
    Row(330, 1, &R::MAXLINES, &V::MMAXLINES),
    Row(331, 2, &R::DELAYT, &V::MDELAYT),
    Row(333, 81, &R::PAUSE, &V::MPAUSE),
    Row(414, 81, &R::CONTINUE, &V::MCONTINUE),
    Row(495, 4, &R::SYSCALNUM, &V::MSYSCALNUM),
    Row(499, 1, &R::GENDER, &V::MGENDER),
    Row(500, 41, &R::BBSNAME, &V::MBBSNAME),
    Row(541, 13, &R::BBSPHONE, &V::MBBSPHONE),
    Row(554, 31, &R::SYSOPNAME, &V::MSYSOPNAME),
    Row(585, 2, &R::PCR, &V::MPCR),
    Row(587, 4, &R::BALANCE, &V::MBALANCE),
    Row(591, 6, &R::BAUDRATE, &V::MBAUDRATE),
    Row(597, 4, &R::TIMELEFT, &V::MTIMELEFT),
    Row(601, 2, &R::DLONEDAY, &V::MDLONEDAY),
    Row(603, 2, &R::DLKONEDAY, &V::MDLKONEDAY),
    Row(605, 4, &R::CREDITS, &V::MCREDITS),
    Row(609, 4, &R::DEBITS, &V::MDEBITS),
    Row(613, 2, &R::DAYSEXP, &V::MDAYSEXP),
    Row(615, 2, &R::MSGLEFT, &V::MMSGLEFT),
}};

// The fields lie back to back, with no gap, and fill the record exactly.
constexpr bool fields_tile_the_record() {
  std::size_t next = 0;
  for (const FieldRow& row : kFields) {
    const auto [offset, size] = std::visit(
        [](const auto& f) {
          return std::pair{f.offset, f.size};
        },
        row);
    if (offset != next) return false;
    next = offset + size;
  }
  return next == kTincRecSize;
}
static_assert(fields_tile_the_record());

constexpr std::size_t kNameCapacity = 18;

std::string Cut(const std::string& s, std::size_t capacity) {
  return s.size() > capacity ? s.substr(0, capacity) : s;
}

using Bytes = std::span<const std::uint8_t, kTincRecSize>;

std::string decode_string(Bytes bytes, std::size_t offset, std::size_t size) {
  const std::size_t capacity = size - 1;
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  const auto* first = bytes.data() + offset + 1;
  return std::string(first, first + length);
}

template <typename T>
T decode_number(Bytes bytes, std::size_t offset) {
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) raw |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<T>(raw);
}

void encode_string(std::array<std::uint8_t, kTincRecSize>& out, std::size_t offset,
                   std::size_t size, const std::string& s) {
  const std::size_t length = std::min(s.size(), size - 1);
  out[offset] = static_cast<std::uint8_t>(length);
  std::copy_n(s.begin(), length, out.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

template <typename T>
void encode_number(std::array<std::uint8_t, kTincRecSize>& out, std::size_t offset, T value) {
  const auto raw = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out[offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

}  // namespace

TINCTAREC decode_tinc_rec(std::span<const std::uint8_t, kTincRecSize> bytes) {
  TINCTAREC rec;
  for (const FieldRow& row : kFields) {
    std::visit(
        [&](const auto& f) {
          using T = std::remove_reference_t<decltype(rec.*f.rec)>;
          if constexpr (std::is_same_v<T, std::string>)
            rec.*f.rec = decode_string(bytes, f.offset, f.size);
          else
            rec.*f.rec = decode_number<T>(bytes, f.offset);
        },
        row);
  }
  return rec;
}

std::array<std::uint8_t, kTincRecSize> encode_tinc_rec(const TINCTAREC& rec) {
  std::array<std::uint8_t, kTincRecSize> out{};
  for (const FieldRow& row : kFields) {
    std::visit(
        [&](const auto& f) {
          using T = std::remove_cvref_t<decltype(rec.*f.rec)>;
          if constexpr (std::is_same_v<T, std::string>)
            encode_string(out, f.offset, f.size, rec.*f.rec);
          else
            encode_number<T>(out, f.offset, rec.*f.rec);
        },
        row);
  }
  return out;
}

void fill_substitution_values(const TINCTAREC& rec, SubstitutionValues& values) {
  for (const FieldRow& row : kFields) {
    std::visit(
        [&](const auto& f) {
          using T = std::remove_cvref_t<decltype(rec.*f.rec)>;
          if constexpr (std::is_same_v<T, std::string>)
            values.*f.value = Cut(rec.*f.rec, f.size - 1);
          else
            values.*f.value = rec.*f.rec;
        },
        row);
  }

  // A name without a blank has no first name; its last name is the whole name, which
  // is what a backward scan for the last blank gives when it runs off the start.
  const std::string& name = values.MREALNAME;
  const std::size_t first_blank = name.find(' ');
  values.MFNAME = first_blank == std::string::npos
                      ? std::string()
                      : Cut(name.substr(0, first_blank), kNameCapacity);
  const std::size_t last_blank = name.rfind(' ');
  values.MLNAME =
      Cut(last_blank == std::string::npos ? name : name.substr(last_blank + 1), kNameCapacity);
}

TINCTAREC record_from_values(const SubstitutionValues& values) {
  TINCTAREC rec;
  for (const FieldRow& row : kFields) {
    std::visit(
        [&](const auto& f) {
          using T = std::remove_cvref_t<decltype(rec.*f.rec)>;
          if constexpr (std::is_same_v<T, std::string>)
            rec.*f.rec = Cut(values.*f.value, f.size - 1);
          else
            rec.*f.rec = values.*f.value;
        },
        row);
  }
  return rec;
}

}  // namespace tincta
