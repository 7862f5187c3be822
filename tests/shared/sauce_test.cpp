// The SAUCE record read from small hand-made files: each field, the comment block, and
// the shapes a record cannot rightly have, each ignored on its own.
#include "shared/sauce.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tincta {
namespace {

// A record laid out byte by byte as the format documents it, independently of the code:
// ID 0, version 5, title 7 (35), author 42 (20), group 62 (20), date 82 (8), file size
// 90 (4), data type 94, file type 95, TInfo1-4 96-103, comments 104, flags 105, TInfoS
// 106 (22).
struct RawRecord {
  std::string bytes = std::string(128, '\0');
  RawRecord() {
    put(0, "SAUCE00");
    put(7, std::string(35 + 20 + 20, ' '));
    put(82, "19960412");
    bytes[94] = 1;  // character
    bytes[95] = 1;  // ANSI
  }
  RawRecord& put(std::size_t at, std::string_view text) {
    bytes.replace(at, text.size(), text);
    return *this;
  }
  RawRecord& byte(std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value);
    return *this;
  }
  RawRecord& word(std::size_t at, unsigned value) {
    return byte(at, value & 0xFF).byte(at + 1, value >> 8);
  }
};

std::string comment_block(std::initializer_list<std::string_view> lines) {
  std::string block = "COMNT";
  for (const std::string_view line : lines)
    block += std::string(line) + std::string(64 - line.size(), ' ');
  return block;
}

std::optional<Sauce> read_file(const std::string& file) {
  const std::size_t keep = file.size() < kSauceTailMax ? file.size() : kSauceTailMax;
  return read_sauce(std::string_view(file).substr(file.size() - keep), file.size());
}

struct Case {
  const char* name;
  std::string file;
  std::function<void(const Sauce&)> expect;
};

std::vector<Case> cases() {
  const std::string art = "\x1b[1;44mhi\r\n\x1a";
  return {
      {"fields padded with blanks",
       art + RawRecord()
                 .put(7, "Sunrise")
                 .put(42, "ansiguy")
                 .put(62, std::string_view("Group\0junk", 10))
                 .bytes,
       [](const Sauce& s) {
         EXPECT_EQ(s.title, "Sunrise");
         EXPECT_EQ(s.author, "ansiguy");
         EXPECT_EQ(s.group, "Group");  // a NUL ends the text
         EXPECT_EQ(s.date, (SauceDate{1996, 4, 12}));
         EXPECT_EQ(s.data_type, 1);
         EXPECT_EQ(s.file_type, 1);
         EXPECT_FALSE(s.ice);
         EXPECT_EQ(s.spacing, LetterSpacing::kUnset);
         EXPECT_TRUE(s.comments.empty());
         EXPECT_EQ(s.start, 12u);
         EXPECT_EQ(s.data_size, 11u);  // the Ctrl-Z is no data
       }},
      {"ice colours, 8 pixels, legacy aspect", art + RawRecord().byte(105, 0b01011).bytes,
       [](const Sauce& s) {
         EXPECT_TRUE(s.ice);
         EXPECT_EQ(s.spacing, LetterSpacing::k8);
         EXPECT_EQ(s.aspect, AspectRatio::kLegacy);
       }},
      {"9 pixels, square pixels", art + RawRecord().byte(105, 0b10100).bytes,
       [](const Sauce& s) {
         EXPECT_FALSE(s.ice);
         EXPECT_EQ(s.spacing, LetterSpacing::k9);
         EXPECT_EQ(s.aspect, AspectRatio::kSquare);
       }},
      {"undefined spacing and aspect patterns are ignored",
       art + RawRecord().byte(105, 0b11111).bytes,
       [](const Sauce& s) {
         EXPECT_TRUE(s.ice);
         EXPECT_EQ(s.spacing, LetterSpacing::kUnset);
         EXPECT_EQ(s.aspect, AspectRatio::kUnset);
       }},
      {"width 132, 13 rows, a CR in the size",
       art + RawRecord().word(96, 132).word(98, 13).word(90, 0x0D00).bytes,
       [](const Sauce& s) {
         EXPECT_EQ(s.width, 132);
         EXPECT_EQ(s.height, 13);
         EXPECT_EQ(s.file_size, 0x0D00u);
       }},
      {"width and height 0 are none", art + RawRecord().word(96, 0).word(98, 0).bytes,
       [](const Sauce& s) {
         EXPECT_FALSE(s.width);
         EXPECT_FALSE(s.height);
         EXPECT_FALSE(s.file_size);  // 0 says nothing
       }},
      {"width beyond 255 is none", art + RawRecord().word(96, 65535).word(98, 65535).bytes,
       [](const Sauce& s) {
         EXPECT_FALSE(s.width);
         EXPECT_FALSE(s.height);
       }},
      {"no width or flags for a bitmap",
       art +
           RawRecord().byte(94, 2).byte(95, 0).word(96, 80).byte(105, 1).put(106, "IBM VGA").bytes,
       [](const Sauce& s) {
         EXPECT_FALSE(s.width);
         EXPECT_FALSE(s.ice);
         EXPECT_EQ(s.font, "");
       }},
      {"font name", art + RawRecord().put(106, "IBM VGA50").bytes,
       [](const Sauce& s) { EXPECT_EQ(s.font, "IBM VGA50"); }},
      {"a font name with a control byte is none", art + RawRecord().put(106, "IBM\x1b[2J").bytes,
       [](const Sauce& s) { EXPECT_EQ(s.font, ""); }},
      {"a font name filling its field", art + RawRecord().put(106, std::string(22, 'F')).bytes,
       [](const Sauce& s) { EXPECT_EQ(s.font, std::string(22, 'F')); }},
      {"dates that are no dates", art + RawRecord().put(82, "19960230").bytes,
       [](const Sauce& s) { EXPECT_FALSE(s.date); }},
      {"a leap day", art + RawRecord().put(82, "20000229").bytes,
       [](const Sauce& s) {
         EXPECT_EQ(s.date, (SauceDate{2000, 2, 29}));
       }},
      {"blank date", art + RawRecord().put(82, "        ").bytes,
       [](const Sauce& s) { EXPECT_FALSE(s.date); }},
      {"comments", art + comment_block({"first line", "second"}) + RawRecord().byte(104, 2).bytes,
       [](const Sauce& s) {
         ASSERT_EQ(s.comments.size(), 2u);
         EXPECT_EQ(s.comments[0], "first line");
         EXPECT_EQ(s.comments[1], "second");
         EXPECT_EQ(s.start, 12u);
         EXPECT_EQ(s.data_size, 11u);
       }},
      {"a comment count beyond the file", "\x1a" + RawRecord().byte(104, 255).bytes,
       [](const Sauce& s) {
         EXPECT_TRUE(s.comments.empty());
         EXPECT_EQ(s.start, 1u);
         EXPECT_EQ(s.data_size, 0u);
       }},
      {"a comment count with no COMNT before the record",
       art + std::string(64, 'x') + RawRecord().byte(104, 1).bytes,
       [](const Sauce& s) {
         EXPECT_TRUE(s.comments.empty());
         EXPECT_EQ(s.start, 12u + 64u);
       }},
      {"a record alone", RawRecord().bytes,
       [](const Sauce& s) {
         EXPECT_EQ(s.start, 0u);
         EXPECT_EQ(s.data_size, 0u);
       }},
  };
}

TEST(SauceRecord, EachFieldReadOrIgnoredOnItsOwn) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::optional<Sauce> sauce = read_file(c.file);
    ASSERT_TRUE(sauce);
    c.expect(*sauce);
  }
}

TEST(SauceRecord, FilesWithoutOne) {
  const std::string record = RawRecord().bytes;
  for (const std::string& file : {
           std::string(), std::string("plain text\r\n"), record.substr(0, 127),  // cut short
           record.substr(1) + "x",                                               // not at the end
           RawRecord().put(5, "01").bytes,                                       // another version
           "SAUCE" + std::string(200, ' '),  // the ID, no record
       }) {
    EXPECT_FALSE(read_file(file)) << file;
  }
}

TEST(SauceRecord, TailLargerThanTheFileIsNoRecord) {
  EXPECT_FALSE(read_sauce(RawRecord().bytes, 100));
}

TEST(SauceRecord, EncodedRecordReadsBack) {
  Sauce s;
  s.title = "Ice";
  s.author = "Tincta";
  s.group = "Samples";
  s.date = SauceDate{2024, 1, 31};
  s.file_size = 1234;
  s.data_type = kSauceCharacter;
  s.file_type = 1;
  s.width = 80;
  s.height = 7;
  s.ice = true;
  s.spacing = LetterSpacing::k9;
  s.aspect = AspectRatio::kSquare;
  s.font = "IBM VGA";
  s.comments = {"one", std::string(70, 'c')};
  const std::string file = std::string(1234, 'a') + "\x1a" + encode_sauce(s);
  const std::optional<Sauce> back = read_file(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title, s.title);
  EXPECT_EQ(back->author, s.author);
  EXPECT_EQ(back->group, s.group);
  EXPECT_EQ(back->date, s.date);
  EXPECT_EQ(back->file_size, s.file_size);
  EXPECT_EQ(back->width, s.width);
  EXPECT_EQ(back->height, s.height);
  EXPECT_TRUE(back->ice);
  EXPECT_EQ(back->spacing, s.spacing);
  EXPECT_EQ(back->aspect, s.aspect);
  EXPECT_EQ(back->font, s.font);
  EXPECT_EQ(back->comments, (std::vector<std::string>{"one", std::string(64, 'c')}));
  EXPECT_EQ(back->data_size, 1234u);
}

}  // namespace
}  // namespace tincta
