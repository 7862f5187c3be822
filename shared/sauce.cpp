/*
 * Converts between the SAUCE record that ends a file and the Sauce structure. sauce_of fetches a
 * file's last bytes and passes them, with the file's full size, to read_sauce, which finds the
 * record at their very end, decodes its fields and then looks backwards for the comment block.
 * encode_sauce goes the other way and returns the comment block followed by the record. Both
 * directions use the same offsets below, so a changed offset moves reading and writing together.
 * No state is kept between calls.
 */
#include "shared/sauce.h"

#include <array>
#include <cstdio>

#include "console/dos/dos_error.h"
#include "console/dos/text_file.h"

namespace tincta {
namespace {

constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr char kCtrlZ = 26;

// The record's fields: offset and size within its 128 bytes.
struct Field {
  std::size_t at;
  std::size_t size;
};
constexpr Field kTitle{7, 35};
constexpr Field kAuthor{42, 20};
constexpr Field kGroup{62, 20};
constexpr Field kDate{82, 8};
// The numbers from here to kFlagsAt are single bytes or little-endian words; the file size takes
// two words, low word first.
constexpr std::size_t kFileSizeAt = 90;
constexpr std::size_t kDataTypeAt = 94;
constexpr std::size_t kFileTypeAt = 95;
constexpr std::size_t kTInfo1At = 96;
constexpr std::size_t kTInfo2At = 98;
constexpr std::size_t kCommentsAt = 104;
constexpr std::size_t kFlagsAt = 105;
constexpr Field kFontName{106, 22};

// Indexed by the record's data type byte, so the order is part of the format.
constexpr std::string_view kDataTypes[] = {
    "None",        "Character", "Bitmap",  "Vector",     "Audio",
    "Binary text", "XBin",      "Archive", "Executable",
};
constexpr std::string_view kCharacterTypes[] = {
    "ASCII",  "ANSI", "ANSI animation", "RIP script", "PCBoard",
    "Avatar", "HTML", "Source",         "TundraDraw",
};

// The character file types whose TInfo1 and TInfo2 are the width and the height.
constexpr std::array<bool, 9> kHasSize{true, true, true, false, true, true, false, false, true};

std::uint8_t byte_at(std::string_view r, std::size_t at) {
  // Through an unsigned type, since a plain char may be signed and a byte from 0x80 up would turn
  // negative.
  return static_cast<std::uint8_t>(r[at]);
}
unsigned word_at(std::string_view r, std::size_t at) {
  // Low byte first: the bytes 0x50 0x01 give 0x150, or 336.
  return byte_at(r, at) | (byte_at(r, at + 1) << 8);
}

// Text padded with blanks (or, by some writers, NULs): up to the first NUL, trailing
// blanks dropped.
std::string padded_text(std::string_view bytes) {
  // Without a NUL, find returns npos and substr keeps the whole field.
  bytes = bytes.substr(0, bytes.find('\0'));
  const std::size_t last = bytes.find_last_not_of(' ');
  return std::string(bytes.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

std::string field_text(std::string_view record, Field f) {
  return padded_text(record.substr(f.at, f.size));
}

bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// CCYYMMDD, a day that exists.
std::optional<SauceDate> date_of(std::string_view text) {
  // Reads eight characters unchecked, so the caller must pass at least that many; read_sauce
  // passes the whole date field.
  int digits[8];
  for (std::size_t i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    digits[i] = text[i] - '0';
  }
  const SauceDate date{digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                       digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]};
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays. With the leap day added, "19960229" is a date
  // and "19950229" is none.
  if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  const int days = kDays[date.month - 1] + (date.month == 2 && leap_year(date.year) ? 1 : 0);
  if (date.day > days) return std::nullopt;
  return date;
}

// A font name is printable ASCII up to its NUL ("IBM VGA", "Amiga Topaz 1+").
std::string font_name(std::string_view bytes) {
  std::string name = padded_text(bytes);
  // One byte outside the range drops the whole name, not just that byte. Bytes above 127 fail
  // either way: negative where char is signed, above '~' where it is not.
  for (const char c : name)
    if (c < ' ' || c > '~') return {};
  return name;
}

// Bit 0 is the iCE flag, bits 1-2 the letter spacing, bits 3-4 the aspect ratio. 0x0D, binary
// 01101, gives ice, k9 and kLegacy. Patterns without a case leave the field at its default.
void read_flags(std::uint8_t flags, Sauce& s) {
  s.ice = (flags & 1) != 0;
  switch ((flags >> 1) & 3) {
    case 1:
      s.spacing = LetterSpacing::k8;
      break;
    case 2:
      s.spacing = LetterSpacing::k9;
      break;
    default:
      break;  // no preference, or the one pattern the format does not define
  }
  switch ((flags >> 3) & 3) {
    case 1:
      s.aspect = AspectRatio::kLegacy;
      break;
    case 2:
      s.aspect = AspectRatio::kSquare;
      break;
    default:
      break;
  }
}

}  // namespace

// `tail` must be the file's last bytes, since the record is sought only in its final 128. A size
// smaller than the tail is refused, which keeps the subtraction for s.start from wrapping below
// zero.
std::optional<Sauce> read_sauce(std::string_view tail, std::uint64_t file_size) {
  if (tail.size() < kSauceRecordSize || file_size < tail.size()) return std::nullopt;
  const std::size_t at = tail.size() - kSauceRecordSize;
  const std::string_view record = tail.substr(at);
  if (!record.starts_with(kRecordId)) return std::nullopt;

  Sauce s;
  s.title = field_text(record, kTitle);
  s.author = field_text(record, kAuthor);
  s.group = field_text(record, kGroup);
  s.date = date_of(record.substr(kDate.at, kDate.size));
  const std::uint32_t size = word_at(record, kFileSizeAt) |
                             (static_cast<std::uint32_t>(word_at(record, kFileSizeAt + 2)) << 16);
  // Zero stands for a size not given, and encode_sauce writes it for an absent one.
  if (size != 0) s.file_size = size;
  s.data_type = byte_at(record, kDataTypeAt);
  s.file_type = byte_at(record, kFileTypeAt);

  const bool character = s.data_type == kSauceCharacter;
  // The size test comes first and guards the table index. Widths outside 1 to 255 and heights of 0
  // or 0xFFFF stay unset rather than failing the record.
  if (character && s.file_type < kHasSize.size() && kHasSize[s.file_type]) {
    const unsigned width = word_at(record, kTInfo1At);
    const unsigned height = word_at(record, kTInfo2At);
    if (width >= 1 && width <= 255) s.width = static_cast<int>(width);
    if (height >= 1 && height < 0xFFFF) s.height = static_cast<int>(height);
  }
  if (sauce_has_flags(s.data_type, s.file_type)) {
    read_flags(byte_at(record, kFlagsAt), s);
    s.font = font_name(record.substr(kFontName.at, kFontName.size));
  }

  // The comments only when their block is there, whole, before the record.
  std::size_t start = at;
  const std::size_t count = byte_at(record, kCommentsAt);
  // Two comments take 5 + 2 * kSauceCommentLine bytes. `at >= block` is tested before the
  // subtraction, so a count too large for the tail means no comments, and the record itself still
  // counts.
  const std::size_t block = kCommentId.size() + count * kSauceCommentLine;
  if (count > 0 && at >= block && tail.substr(at - block, kCommentId.size()) == kCommentId) {
    start = at - block;
    for (std::size_t line = start + kCommentId.size(); line < at; line += kSauceCommentLine)
      s.comments.push_back(padded_text(tail.substr(line, kSauceCommentLine)));
  }
  // Turns an offset in the tail into one in the file: with a tail of 1000 bytes from a file of
  // 5000, start 872 becomes 4872.
  s.start = file_size - (tail.size() - start);
  s.data_size = s.start;
  // Just one Ctrl-Z is taken off the data; an earlier one stays part of it.
  if (start > 0 && tail[start - 1] == kCtrlZ) --s.data_size;
  return s;
}

// Adds no Ctrl-Z in front and does not use s.start or s.data_size; placing the result is up to the
// caller.
std::string encode_sauce(const Sauce& s) {
  std::string out;
  if (!s.comments.empty()) {
    out.append(kCommentId);
    // The same limit bounds the count byte below. The two must agree, or a reader would look for
    // the block at the wrong place.
    for (std::size_t i = 0; i < s.comments.size() && i < kSauceMostComments; ++i) {
      const std::string_view line = std::string_view(s.comments[i]).substr(0, kSauceCommentLine);
      out.append(line).append(kSauceCommentLine - line.size(), ' ');
    }
  }
  // Starts as NULs, so bytes 100 to 103, which nothing below fills, stay zero.
  std::string record(kSauceRecordSize, '\0');
  record.replace(0, kRecordId.size(), kRecordId);
  // Cuts the text to its field and pads the rest; both replacements keep the length, so later
  // offsets stay valid.
  const auto put_text = [&record](Field f, std::string_view text, char pad) {
    text = text.substr(0, f.size);
    record.replace(f.at, text.size(), text);
    record.replace(f.at + text.size(), f.size - text.size(), f.size - text.size(), pad);
  };
  const auto put_word = [&record](std::size_t at, unsigned value) {
    record[at] = static_cast<char>(value & 0xFF);
    record[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put_text(kTitle, s.title, ' ');
  put_text(kAuthor, s.author, ' ');
  put_text(kGroup, s.group, ' ');
  if (s.date) {
    char digits[16];
    // The remainders change nothing in a date from date_of; they keep larger numbers from spilling
    // past eight digits.
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", s.date->year % 10000, s.date->month % 100,
                  s.date->day % 100);
    put_text(kDate, digits, ' ');
  } else {
    // Eight blanks, which date_of reads back as no date.
    put_text(kDate, "", ' ');
  }
  const std::uint32_t size = s.file_size.value_or(0);
  put_word(kFileSizeAt, size & 0xFFFF);
  put_word(kFileSizeAt + 2, size >> 16);
  record[kDataTypeAt] = static_cast<char>(s.data_type);
  record[kFileTypeAt] = static_cast<char>(s.file_type);
  put_word(kTInfo1At, static_cast<unsigned>(s.width.value_or(0)));
  put_word(kTInfo2At, static_cast<unsigned>(s.height.value_or(0)));
  record[kCommentsAt] = static_cast<char>(
      s.comments.size() < kSauceMostComments ? s.comments.size() : kSauceMostComments);
  const unsigned spacing = s.spacing == LetterSpacing::k8   ? 1
                           : s.spacing == LetterSpacing::k9 ? 2
                                                            : 0;
  const unsigned aspect = s.aspect == AspectRatio::kLegacy   ? 1
                          : s.aspect == AspectRatio::kSquare ? 2
                                                             : 0;
  // The inverse of read_flags: ice, k9 and kLegacy give 1 | 4 | 8 = 13. Shifts bind tighter than
  // |, so no more parentheses are needed.
  record[kFlagsAt] = static_cast<char>((s.ice ? 1 : 0) | spacing << 1 | aspect << 3);
  put_text(kFontName, s.font, '\0');
  return out + record;
}

bool sauce_declares_ansi(const std::optional<Sauce>& sauce) {
  return sauce && sauce->data_type == kSauceCharacter &&
         (sauce->file_type == kSauceAnsi || sauce->file_type == kSauceAnsiMation);
}

// File types 0 to 2 are ASCII, ANSI and ANSI animation; binary text qualifies whatever its file
// type.
bool sauce_has_flags(std::uint8_t data_type, std::uint8_t file_type) {
  return (data_type == kSauceCharacter && file_type <= 2) || data_type == kSauceBinaryText;
}

std::string_view sauce_data_type_name(std::uint8_t data_type) {
  // A number past the table gives an empty name, not an error.
  return data_type < std::size(kDataTypes) ? kDataTypes[data_type] : std::string_view{};
}

std::string_view sauce_file_type_name(std::uint8_t data_type, std::uint8_t file_type) {
  if (data_type == kSauceCharacter && file_type < std::size(kCharacterTypes))
    return kCharacterTypes[file_type];
  return {};
}

// A failed read, an empty file and a file without a record all give nullopt, so the caller cannot
// tell them apart.
std::optional<Sauce> sauce_of(const TextFile& file) {
  FileEnd end;
  if (file.read_end(kSauceTailMax, end) != kOk || end.bytes.empty()) return std::nullopt;
  return read_sauce(end.bytes, end.size);
}

}  // namespace tincta
