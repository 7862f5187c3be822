// Code page 437: the glyphs drawn for bytes and the way back from typed characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/cp437.h"

namespace tincta {
namespace {

TEST(Cp437, DrawsEachByteAsItsPcGlyph) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x01, "☺"},
      {0x0D, "♪"},
      {0x1B, "←"},
      {0x41, "A"},
      {0x7F, "⌂"},
      {0x80, "Ç"},
      {0xB0, "░"},
      {0xC9, "╔"},
      {0xDB, "█"},
      {0xE1, "ß"},
      {0xFE, "■"},
      {0x00, " "},  // NUL and no-break space
                    // are blanks
      {0xFF, " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(cp437_glyph_utf8(c.byte)), c.utf8) << "byte " << int(c.byte);
  }
}

TEST(Cp437, MapsEveryGlyphBackToItsOwnByte) {
  // Bytes 0x00 and 0x20 share the blank; every other glyph is distinct.
  for (int b = 1; b < 256; ++b) {
    const char16_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_EQ(unicode_to_cp437(glyph), b) << "byte " << b;
  }
}

TEST(Cp437, AcceptsLookAlikesAndRefusesWhatItLacks) {
  EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);
  EXPECT_EQ(unicode_to_cp437(U'μ'), 0xE6);
  EXPECT_EQ(unicode_to_cp437(U'\r'), 13);
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'\U0001F600'), std::nullopt);
}

}  // namespace
}  // namespace tincta
