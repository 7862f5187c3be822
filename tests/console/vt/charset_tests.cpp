// The terminal's character set: glyphs out and typed bytes in, in UTF-8 and in 8-bit
// and other sets, and the character set a locale name stands for. iconv needs no locale
// installed for any of this.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/vt/charset.h"
#include "console/vt/key_decoder.h"

namespace tincta {
namespace {

std::uint8_t Byte(const TerminalCharset& charset, std::uint8_t code) {
  const std::string_view glyph = charset.glyph(code);
  EXPECT_EQ(glyph.size(), 1u) << "code " << int(code);
  return glyph.empty() ? 0 : static_cast<std::uint8_t>(glyph[0]);
}

TEST(TerminalCharset, Utf8SendsTheGlyphsAsTheyAlwaysWentAndLeavesKeysToTheDecoder) {
  for (const char* codeset : {"UTF-8", "utf8"}) {
    const TerminalCharset charset(codeset);
    EXPECT_TRUE(charset.utf8()) << codeset;
    EXPECT_FALSE(charset.key_bytes()) << codeset;
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      EXPECT_EQ(charset.glyph(c), cp437_glyph_utf8(c)) << codeset << " code " << code;
    }
  }
}

// Sets of one byte a character (and, last, ones that are not, or that iconv lacks).
constexpr const char* kOtherSets[] = {
    "ISO-8859-1",     "ISO8859-1", "ISO-8859-15",     "KOI8-R", "CP1252",
    "ANSI_X3.4-1968", "EUC-JP",    "NO-SUCH-CHARSET", "",
};

TEST(TerminalCharset, OtherSetsSendEveryGlyphAsOnePrintableByte) {
  for (const char* codeset : kOtherSets) {
    const TerminalCharset charset(codeset);
    EXPECT_FALSE(charset.utf8());
    for (int code = 0; code < 256; ++code) {
      const std::uint8_t b = Byte(charset, static_cast<std::uint8_t>(code));
      EXPECT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0xA0)
          << codeset << ": code " << code << " goes out as control byte " << int(b);
    }
    for (int code = 0x20; code < 0x7F; ++code) {
      EXPECT_EQ(Byte(charset, static_cast<std::uint8_t>(code)), code) << codeset;
    }
  }
}

TEST(TerminalCharset, BoxDrawingShadesAndArrowsBecomeLookAlikesWhereTheSetLacksThem) {
  const struct {
    std::uint8_t code;
    char look_alike;
  } look_alikes[] = {
      {0xC4, '-'}, {0xB3, '|'}, {0xDA, '+'}, {0xC5, '+'}, {0xCD, '-'}, {0xBA, '|'},
      {0xC9, '+'}, {0xCE, '+'}, {0xB0, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDF, '#'},
      {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x01, 'o'}, {0x00, ' '},
  };
  for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "ANSI_X3.4-1968"}) {
    const TerminalCharset charset(codeset);
    for (const auto& l : look_alikes) {
      EXPECT_EQ(Byte(charset, l.code), static_cast<std::uint8_t>(l.look_alike))
          << codeset << " code " << int(l.code);
    }
    for (int code = 0xB3; code <= 0xDA; ++code) {
      const char b = static_cast<char>(Byte(charset, static_cast<std::uint8_t>(code)));
      EXPECT_TRUE(b == '+' || b == '-' || b == '|') << codeset << " code " << code;
    }
  }
  // KOI8-R keeps its single lines, shades and blocks in 0x80-0x9F, where no glyph may
  // go: those become look-alikes; its double lines lie above 0xA0 and stay.
  const TerminalCharset koi8("KOI8-R");
  EXPECT_EQ(Byte(koi8, 0xC4), '-');
  EXPECT_EQ(Byte(koi8, 0xB3), '|');
  EXPECT_EQ(Byte(koi8, 0xDA), '+');
  EXPECT_EQ(Byte(koi8, 0xB0), '#');
  EXPECT_EQ(Byte(koi8, 0xDB), '#');
  EXPECT_EQ(Byte(koi8, 0xCD), 0xA0);  // ═
  EXPECT_EQ(Byte(koi8, 0xBA), 0xA1);  // ║
  EXPECT_EQ(Byte(koi8, 0xC9), 0xA5);  // ╔
}

TEST(TerminalCharset, LettersAndSignsTheSetHasGoOutAsItsOwnBytes) {
  const struct {
    const char* codeset;
    std::uint8_t code;
    std::uint8_t byte;
  } cases[] = {
      {"ISO-8859-1", 0x82, 0xE9},      // é
      {"ISO8859-1", 0x82, 0xE9},       //
      {"ISO-8859-1", 0x81, 0xFC},      // ü
      {"ISO-8859-1", 0x9A, 0xDC},      // Ü
      {"ISO-8859-1", 0xE1, 0xDF},      // ß
      {"ISO-8859-1", 0xF8, 0xB0},      // °
      {"ISO-8859-1", 0xAB, 0xBD},      // ½
      {"ISO-8859-1", 0x14, 0xB6},      // ¶, a control code's glyph
      {"ISO-8859-1", 0x15, 0xA7},      // §
      {"ISO-8859-1", 0xFF, ' '},       // no-break space, drawn as a blank as in UTF-8
      {"ISO-8859-15", 0x82, 0xE9},     // é
      {"ISO-8859-15", 0xAB, '%'},      // ½ is not in Latin-9
      {"KOI8-R", 0x82, 'e'},           // é is not in KOI8-R
      {"KOI8-R", 0xF8, 'o'},           // ° lies in 0x80-0x9F there
      {"CP1252", 0x9F, 'f'},           // ƒ is CP1252's 0x83: a C1 byte elsewhere
      {"ANSI_X3.4-1968", 0x82, 'e'},   // é
      {"ANSI_X3.4-1968", 0x7F, '^'},   // ⌂, never DEL
      {"EUC-JP", 0xC4, '-'},           // box drawing takes two bytes there
      {"NO-SUCH-CHARSET", 0x82, 'e'},  //
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Byte(TerminalCharset(c.codeset), c.code), c.byte)
        << c.codeset << " code " << int(c.code);
  }
}

TEST(TerminalCharset, TypedBytesOfAnEightBitSetBecomeTheirPcCodes) {
  const struct {
    const char* codeset;
    std::uint8_t byte;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {"ISO-8859-1", 0xE9, 0x82},           // é
      {"ISO-8859-1", 0xFC, 0x81},           // ü
      {"ISO-8859-1", 0xA0, 0xFF},           // no-break space
      {"ISO-8859-1", 0x41, 0x41},           //
      {"ISO-8859-1", 0x1B, 0x1B},           // controls are left to the key decoder
      {"ISO-8859-1", 0x9B, std::nullopt},   // a C1 control, not a character
      {"ISO-8859-1", 0xA4, std::nullopt},   // ¤: no PC character
      {"ISO-8859-15", 0xE9, 0x82},          //
      {"ISO-8859-15", 0xA4, std::nullopt},  // €
      {"KOI8-R", 0xA0, 0xCD},               // ═
      {"KOI8-R", 0xC1, std::nullopt},       // Cyrillic a
      {"CP1252", 0x83, 0x9F},               // ƒ
      {"ANSI_X3.4-1968", 0xE9, std::nullopt},
      {"EUC-JP", 0xA4, std::nullopt},  // the first of two bytes
  };
  for (const auto& c : cases) {
    const TerminalCharset charset(c.codeset);
    ASSERT_TRUE(charset.key_bytes()) << c.codeset;
    EXPECT_EQ((*charset.key_bytes())[c.byte], c.code) << c.codeset << " byte " << int(c.byte);
  }
}

TEST(TerminalCharset, EveryGlyphSentAsTheSetsOwnByteIsReadBackAsItsCode) {
  for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252"}) {
    const TerminalCharset charset(codeset);
    for (int code = 1; code < 256; ++code) {
      const std::uint8_t b = Byte(charset, static_cast<std::uint8_t>(code));
      if (b < 0xA0) continue;
      EXPECT_EQ((*charset.key_bytes())[b], code) << codeset << " byte " << int(b);
    }
  }
}

// The key decoder given the table: what a Latin-1 terminal sends for keys.
TEST(TerminalCharset, KeysTypedInAnEightBitSetReachTheProgramAsTheirPcCodes) {
  KeyDecoder decoder;
  decoder.set_key_bytes(TerminalCharset("ISO-8859-1").key_bytes());
  // é, a literal ÿ (doubled by PARMRK), a C1 control, ¤ (no PC code), Up, a.
  decoder.add(std::string_view("\xe9\xff\xff\x9b\xa4\x1b[Aa"), 0);
  std::vector<int> codes;
  while (decoder.has_key()) codes.push_back(decoder.pop().code);
  EXPECT_EQ(codes, (std::vector<int>{0x82, 0x98, 0, 72, 'a'}));
}

TEST(LocaleCodeset, IsTheInstalledLocalesOrTheOneItsNameStates) {
  const struct {
    const char* locale;
    const char* codeset;
  } cases[] = {
      {"C", "ANSI_X3.4-1968"},
      {"POSIX", "ANSI_X3.4-1968"},
      {"", "ANSI_X3.4-1968"},
      {"C.UTF-8", "UTF-8"},  // built into the C library
      // Not installed here: the terminal is still what the name says.
      {"xx_XX.ISO-8859-15@euro", "ISO-8859-15"},
      {"xx_XX.KOI8-R", "KOI8-R"},
      {"xx_XX.utf8", "utf8"},
      {"xx_XX", "ANSI_X3.4-1968"},
      {"xx_XX.@euro", "ANSI_X3.4-1968"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeset_of_locale(c.locale), c.codeset) << "locale " << c.locale;
  }
  EXPECT_TRUE(TerminalCharset(codeset_of_locale("xx_XX.utf8")).utf8());
  EXPECT_EQ(Byte(TerminalCharset(codeset_of_locale("xx_XX.iso88591")), 0x82), 0xE9);
}

}  // namespace
}  // namespace tincta
