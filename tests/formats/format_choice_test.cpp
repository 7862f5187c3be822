// Which loader a file gets: the SAUCE record's types first, then the extension, and the
// --type names.
#include "formats/format_choice.h"

#include <gtest/gtest.h>

namespace tincta {
namespace {

std::optional<Sauce> record(std::uint8_t data_type, std::uint8_t file_type) {
  Sauce s;
  s.data_type = data_type;
  s.file_type = file_type;
  return s;
}

TEST(FormatChoice, RecordFirstThenExtension) {
  struct Case {
    std::optional<Sauce> sauce;
    const char* name;
    std::optional<FileFormat> format;
  };
  const Case cases[] = {
      {std::nullopt, "ART.BIN", FileFormat::kBinaryText},
      {std::nullopt, "dir/art.xb", FileFormat::kXbin},
      {std::nullopt, "ART.ADF", FileFormat::kArtworx},
      {std::nullopt, "Art.Idf", FileFormat::kIceDraw},
      {std::nullopt, "ART.TND", FileFormat::kTundra},
      {std::nullopt, "ART.ANS", std::nullopt},
      {std::nullopt, "XB", std::nullopt},
      {std::nullopt, "dir.xb/ART", std::nullopt},
      {record(6, 0), "ART.ANS", FileFormat::kXbin},
      {record(5, 40), "ART.DAT", FileFormat::kBinaryText},
      {record(5, 40), "ART.XB", FileFormat::kBinaryText},
      {record(5, 40), "ART.IDF", FileFormat::kIceDraw},
      {record(5, 40), "ART.ADF", FileFormat::kArtworx},
      {record(1, 8), "ART.ANS", FileFormat::kTundra},
      {record(1, 1), "ART.BIN", FileFormat::kBinaryText},
      {record(1, 1), "ART.ANS", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(binary_format_of(c.sauce, c.name), c.format);
  }
}

TEST(FormatChoice, TypeNamesAreTheTableRows) {
  for (const FormatRow& row : format_rows()) {
    EXPECT_EQ(format_named(row.type_name), row.format);
    EXPECT_EQ(&format_row(row.format), &row);
  }
  EXPECT_EQ(format_named("ansi"), FileFormat::kAnsi);
  EXPECT_EQ(format_named("tundra"), FileFormat::kTundra);
  EXPECT_EQ(format_named("BIN"), std::nullopt);
  EXPECT_EQ(format_named(""), std::nullopt);
  EXPECT_FALSE(is_binary_format(FileFormat::kText));
  EXPECT_TRUE(is_binary_format(FileFormat::kIceDraw));
}

TEST(FormatChoice, BinaryTextWidthIsTwiceTheFileType) {
  EXPECT_EQ(binary_text_width(*record(5, 80)), 160);
  EXPECT_EQ(binary_text_width(*record(5, 0)), std::nullopt);
  EXPECT_EQ(binary_text_width(*record(1, 80)), std::nullopt);
}

}  // namespace
}  // namespace tincta
