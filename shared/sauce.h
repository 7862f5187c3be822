// The SAUCE record that art and display files carry after their text: the file's last
// 128 bytes, from "SAUCE00" (title, author, group, date, the data's size and type, width
// and height, flags, font name), and the block of 64-byte comment lines before it, from
// "COMNT", when the record counts comments. A Ctrl-Z usually ends the text before them.
//
// The reader does no I/O: it is given the file's last bytes and the file's size. Every
// field is checked on its own and one that cannot be right (a date that is no date, a
// width of 0, a comment count that runs past the file, a font name that is not text) is
// left out while the others are kept; nothing in the record sizes memory or picks an
// offset beyond the bytes given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tincta {

class TextFile;

inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr std::size_t kSauceCommentLine = 64;
inline constexpr std::size_t kSauceMostComments = 255;
// As many of a file's last bytes as the largest record can need: the record, 255
// comment lines with their "COMNT", and the Ctrl-Z before them.
inline constexpr std::size_t kSauceTailMax =
    kSauceRecordSize + 5 + kSauceMostComments * kSauceCommentLine + 1;

struct SauceDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const SauceDate&, const SauceDate&) = default;
};

enum class LetterSpacing : std::uint8_t { kUnset, k8, k9 };
enum class AspectRatio : std::uint8_t { kUnset, kLegacy, kSquare };

// The record's data types, as the format numbers them.
inline constexpr std::uint8_t kSauceCharacter = 1;
// File types of Character.
inline constexpr std::uint8_t kSauceAnsi = 1;
inline constexpr std::uint8_t kSauceAnsiMation = 2;
inline constexpr std::uint8_t kSauceBinaryText = 5;

struct Sauce {
  // Code page 437 text, without the blanks or NULs that pad it.
  std::string title;
  std::string author;
  std::string group;
  std::optional<SauceDate> date;
  std::optional<std::uint32_t> file_size;  // the data's size as the record states it; 0 is none
  std::uint8_t data_type = 0;
  std::uint8_t file_type = 0;
  // For character art (ASCII, ANSI, PCBoard, Avatar...): the width 1-255 columns, the
  // height in lines.
  std::optional<int> width;
  std::optional<int> height;
  // For ASCII, ANSI and binary text: the flags and the font name.
  bool ice = false;  // the blink bit makes a bright background
  LetterSpacing spacing = LetterSpacing::kUnset;
  AspectRatio aspect = AspectRatio::kUnset;
  std::string font;  // "IBM VGA", ...; printable ASCII only
  std::vector<std::string> comments;
  // Where the record (with its comments) begins in the file, and the data before it
  // without the Ctrl-Z that ends it.
  std::uint64_t start = 0;
  std::uint64_t data_size = 0;
};

// The record at the end of a file of `file_size` bytes whose last bytes are `tail` (the
// last kSauceTailMax, or the whole of a shorter file); nullopt when the file has none.
std::optional<Sauce> read_sauce(std::string_view tail, std::uint64_t file_size);

// The record at the end of the text file open as `file`; nullopt when it has none or its
// end cannot be read (the file's own reading then reports the error).
std::optional<Sauce> sauce_of(const TextFile& file);

// The record (after its comment block, if it has comments) as a file ends with it; what
// read_sauce would read back, the offsets and data size aside. Text longer than its field
// is cut.
std::string encode_sauce(const Sauce& sauce);

// Whether the flags and the font name count for a record of these types: ASCII, ANSI,
// ANSI animation and binary text.
bool sauce_has_flags(std::uint8_t data_type, std::uint8_t file_type);

// The record says the file is ANSI text (Character: ANSi or ANSiMation), drawn with
// escape sequences acting.
bool sauce_declares_ansi(const std::optional<Sauce>& sauce);

// The names a person reads: "Character", "ANSI"...; empty for a number the format
// does not name.
std::string_view sauce_data_type_name(std::uint8_t data_type);
std::string_view sauce_file_type_name(std::uint8_t data_type, std::uint8_t file_type);

}  // namespace tincta
