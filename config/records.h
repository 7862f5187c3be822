// The host package's data files as this program sees them: the record size of each file
// and the few fields it uses, decoded by offset from the raw record bytes. Every other
// byte belongs to the host package and is skipped by the record size. The encoders build
// records with those fields set and every other byte zero (sample files, test fixtures).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tincta {

inline constexpr std::size_t kGeneralRecSize = 8461;  // QUORVANE.DAT
inline constexpr std::size_t kFStringRecSize = 4166;  // STRING.DAT
inline constexpr std::size_t kBoardRecSize = 272;     // MBASES.DAT
inline constexpr std::size_t kUlRecSize = 237;        // FBASES.DAT
inline constexpr std::size_t kConfRecSize = 1674;     // CONFRENC.DAT

// Conferences are indexed by the characters '@' to 'Z'.
inline constexpr std::uint8_t kFirstConference = '@';
inline constexpr std::uint8_t kLastConference = 'Z';
inline constexpr std::size_t kConferenceCount = kLastConference - kFirstConference + 1;

struct GENERALREC {
  std::string DATAPATH;   // string 40
  std::string BBSNAME;    // string 40
  std::string BBSPHONE;   // string 12
  std::string SYSOPNAME;  // string 30
  friend bool operator==(const GENERALREC&, const GENERALREC&) = default;
};

struct FSTRINGREC {
  std::string PAUSE;     // string 80
  std::string CONTINUE;  // string 80
  friend bool operator==(const FSTRINGREC&, const FSTRINGREC&) = default;
};

struct BOARDREC {
  std::string NAME;  // string 40
  friend bool operator==(const BOARDREC&, const BOARDREC&) = default;
};

struct ULREC {
  std::string NAME;  // string 40
  friend bool operator==(const ULREC&, const ULREC&) = default;
};

struct ConferenceEntry {
  std::string ACS;   // string 20, not used
  std::string NAME;  // string 40; empty: the character has no conference
  friend bool operator==(const ConferenceEntry&, const ConferenceEntry&) = default;
};

struct CONFREC {
  std::array<ConferenceEntry, kConferenceCount> CONFERENCE;  // '@' first, 'Z' last
  // The entry of conference character `tag` ('@' to 'Z').
  const ConferenceEntry& entry(std::uint8_t tag) const {
    return CONFERENCE[tag - kFirstConference];
  }
  friend bool operator==(const CONFREC&, const CONFREC&) = default;
};

// A length byte above a field's capacity yields the field's full capacity.
GENERALREC decode_general_rec(std::span<const std::uint8_t, kGeneralRecSize> bytes);
FSTRINGREC decode_fstring_rec(std::span<const std::uint8_t, kFStringRecSize> bytes);
BOARDREC decode_board_rec(std::span<const std::uint8_t, kBoardRecSize> bytes);
ULREC decode_ul_rec(std::span<const std::uint8_t, kUlRecSize> bytes);
CONFREC decode_conf_rec(std::span<const std::uint8_t, kConfRecSize> bytes);

// Strings longer than their field are cut to its capacity.
std::vector<std::uint8_t> encode_general_rec(const GENERALREC& rec);
std::vector<std::uint8_t> encode_fstring_rec(const FSTRINGREC& rec);
std::vector<std::uint8_t> encode_board_rec(const BOARDREC& rec);
std::vector<std::uint8_t> encode_ul_rec(const ULREC& rec);
std::vector<std::uint8_t> encode_conf_rec(const CONFREC& rec);

}  // namespace tincta
