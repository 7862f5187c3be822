// TINCTAREC, the 617-byte record that is the whole of TINCTA.CFG, and the substitution
// values that the viewer shows for MCI codes and the configuration program edits.
// Strings are code page 437 bytes held in std::string, never longer than their field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tincta {

inline constexpr std::size_t kTincRecSize = 617;

struct TINCTAREC {
  std::string HANDLE;    // string 36
  std::string REALNAME;  // string 36
  std::string PHONE;     // string 12
  std::string STREETAD;  // string 30
  std::string CITYSTAT;  // string 30
  std::string ZIPCODE;   // string 10
  std::uint8_t SL = 0;
  std::uint8_t DSL = 0;
  std::string LASTON;  // string 8
  std::uint16_t LOGGEDON = 0;
  std::uint16_t UPLOADS = 0;
  std::uint16_t DOWNLOADS = 0;
  std::int32_t UK = 0;
  std::int32_t DK = 0;
  std::uint16_t MSGPOST = 0;
  std::uint16_t DLKTODAY = 0;
  std::uint16_t DLTODAY = 0;
  std::int16_t FILEPOINTS = 0;
  std::int16_t TLTODAY = 0;
  std::string MSGBASNAME;  // string 40
  std::uint8_t MSGBASENUM = 0;
  std::string FILNAME;  // string 40
  std::uint8_t FILNUM = 0;
  std::uint8_t NODENUM = 0;
  std::uint8_t CONFTAG = '@';
  std::string CONFNAM;  // string 40
  std::int32_t FREEK = 0;
  std::uint16_t MSGNUM = 0;
  std::uint16_t HIMSG = 0;
  std::uint8_t MAXLINES = 0;
  std::uint16_t DELAYT = 0;
  std::string PAUSE;     // string 80
  std::string CONTINUE;  // string 80
  std::int32_t SYSCALNUM = 0;
  std::uint8_t GENDER = 'M';
  std::string BBSNAME;    // string 40
  std::string BBSPHONE;   // string 12
  std::string SYSOPNAME;  // string 30
  std::uint16_t PCR = 0;
  std::int32_t BALANCE = 0;
  std::string BAUDRATE;  // string 5
  std::int32_t TIMELEFT = 0;
  std::uint16_t DLONEDAY = 0;
  std::uint16_t DLKONEDAY = 0;
  std::int32_t CREDITS = 0;
  std::int32_t DEBITS = 0;
  std::uint16_t DAYSEXP = 0;
  std::uint16_t MSGLEFT = 0;
  friend bool operator==(const TINCTAREC&, const TINCTAREC&) = default;
};

// Field by field, little-endian. A length byte above a field's maximum yields the
// field's full N characters; encoding zeroes the bytes behind each string.
TINCTAREC decode_tinc_rec(std::span<const std::uint8_t, kTincRecSize> bytes);
std::array<std::uint8_t, kTincRecSize> encode_tinc_rec(const TINCTAREC& rec);

// One value per record field, named M and the field's name, of the field's type and
// capacity; plus the viewer's first and last name and its paging switch.
struct SubstitutionValues {
  std::string MHANDLE, MREALNAME, MPHONE, MSTREETAD, MCITYSTAT, MZIPCODE;
  std::uint8_t MSL = 0, MDSL = 0;
  std::string MLASTON;
  std::uint16_t MLOGGEDON = 0, MUPLOADS = 0, MDOWNLOADS = 0;
  std::int32_t MUK = 0, MDK = 0;
  std::uint16_t MMSGPOST = 0, MDLKTODAY = 0, MDLTODAY = 0;
  std::int16_t MFILEPOINTS = 0, MTLTODAY = 0;
  std::string MMSGBASNAME;
  std::uint8_t MMSGBASENUM = 0;
  std::string MFILNAME;
  std::uint8_t MFILNUM = 0, MNODENUM = 0;
  std::uint8_t MCONFTAG = '@';
  std::string MCONFNAM;
  std::int32_t MFREEK = 0;
  std::uint16_t MMSGNUM = 0, MHIMSG = 0;
  std::uint8_t MMAXLINES = 0;
  std::uint16_t MDELAYT = 0;
  std::string MPAUSE, MCONTINUE;
  std::int32_t MSYSCALNUM = 0;
  std::uint8_t MGENDER = 'M';
  std::string MBBSNAME, MBBSPHONE, MSYSOPNAME;
  std::uint16_t MPCR = 0;
  std::int32_t MBALANCE = 0;
  std::string MBAUDRATE;
  std::int32_t MTIMELEFT = 0;
  std::uint16_t MDLONEDAY = 0, MDLKONEDAY = 0;
  std::int32_t MCREDITS = 0, MDEBITS = 0;
  std::uint16_t MDAYSEXP = 0, MMSGLEFT = 0;

  std::string MFNAME;  // string 18, viewer only
  std::string MLNAME;  // string 18, viewer only
  bool MPAUSEOFF = false;
};

// The viewer's filling: every field copied (strings cut to their capacity), then the
// first and last name taken from MREALNAME.
void fill_substitution_values(const TINCTAREC& rec, SubstitutionValues& values);
// The configuration program's saving: every working value into its field.
TINCTAREC record_from_values(const SubstitutionValues& values);

}  // namespace tincta
