// Reading PSF fonts: both versions, gzipped or not, arranged in code page 437 order by
// their Unicode tables; and a clear message, never a crash, for whatever is not a font.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "pictures/psf_font.h"
#include "pictures/record_font.h"
#include "tests/pictures/test_fonts.h"
#include "tests/support/temp_dir.h"

namespace tincta {
namespace {

using test_fonts::glyph_rows;
using test_fonts::Gzip;
using test_fonts::psf1_no_table;
using test_fonts::psf2_bytes;
using test_fonts::Psf2Spec;
using test_fonts::table_font;

// What a load gave, for the messages of failed checks.
std::string Describe(const PsfLoad& load) {
  return load.font ? "a font " + std::to_string(load.font->height) + " high" : load.failure.reason;
}

void expect_test_glyphs(const PsfLoad& load, int height, const std::string& what) {
  ASSERT_TRUE(load.font) << what << ": " << load.failure.reason;
  ASSERT_EQ(load.font->height, height) << what;
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    std::vector<std::uint8_t> got;
    for (int y = 0; y < height; ++y) got.push_back(load.font->row(code, y));
    EXPECT_EQ(got, glyph_rows(code, height)) << what << ": glyph of code " << c;
  }
}

TEST(PsfFont, EveryFormGivesEachCodeItsGlyph) {
  const std::vector<std::uint8_t> psf2 = psf2_bytes(table_font());
  const std::vector<std::uint8_t> psf1 = psf1_no_table();
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int height;
  } cases[] = {
      {"PSF 2 in another order, by its table", psf2, 16},
      {"PSF 2 gzipped", Gzip(psf2), 16},
      {"PSF 1 in code order without a table", psf1, 16},
      {"PSF 1 gzipped", Gzip(psf1), 16},
      {"PSF 2 of 8x14 glyphs", psf2_bytes(table_font(14)), 14},
      {"PSF 1 of 8x8 glyphs", psf1_no_table(8), 8},
  };
  for (const auto& c : cases) expect_test_glyphs(parse_psf_font(c.bytes), c.height, c.what);
}

TEST(PsfFont, ACharacterTheFontLacksShowsItsReplacementGlyphOrElseABlank) {
  const PsfLoad with = parse_psf_font(psf2_bytes(table_font(16, 'Q', true)));
  ASSERT_TRUE(with.font) << with.failure.reason;
  EXPECT_EQ(with.font->row('Q', 3), 0xAA);
  EXPECT_EQ(with.font->row('R', 3), glyph_rows('R')[3]);

  const PsfLoad without = parse_psf_font(psf2_bytes(table_font(16, 'Q', false)));
  ASSERT_TRUE(without.font) << without.failure.reason;
  for (int y = 0; y < 16; ++y) EXPECT_EQ(without.font->row('Q', y), 0) << "row " << y;
}

TEST(PsfFont, APsf1TableOf512GlyphsIsReadAndItsSequencesSayNothing) {
  // 16-bit entries, 0xFFFE before a glyph's sequences, 0xFFFF after each glyph. The first
  // 256 glyphs in reverse code order; 'A' is named only in a sequence there, and on its
  // own at glyph 300, which is drawn differently.
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x03, 16};
  for (int g = 0; g < 512; ++g) {
    const auto rows = g < 256 ? glyph_rows(static_cast<std::uint8_t>(255 - g))
                              : std::vector<std::uint8_t>(16, 0x5A);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
  }
  auto put16 = [&](char32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  for (int g = 0; g < 512; ++g) {
    const auto code = static_cast<std::uint8_t>(255 - g);
    if (g < 256 && code == 'A') {
      put16(0xFFFE);
      put16('A');
      put16(0x0301);
    } else if (g < 256) {
      put16(code == 0 ? 0x2008 : cp437_to_unicode(code));
    } else if (g == 300) {
      put16('A');
    }
    put16(0xFFFF);
  }
  const PsfLoad load = parse_psf_font(bytes);
  ASSERT_TRUE(load.font) << load.failure.reason;
  EXPECT_EQ(load.font->row('A', 5), 0x5A);
  EXPECT_EQ(load.font->row('B', 5), glyph_rows('B')[5]);
  EXPECT_EQ(load.font->row(0xC4, 7), 0xFF);
}

// Hostile or broken input: a message saying what is wrong, never a font.
TEST(PsfFont, BrokenFilesGiveAMessageSayingWhatIsWrong) {
  const std::vector<std::uint8_t> good = psf2_bytes(table_font());
  Psf2Spec wide = table_font();
  wide.width = 12;
  wide.char_size = 32;
  Psf2Spec tall = table_font();
  tall.height = tall.char_size = 40;
  Psf2Spec mismatched = table_font();
  mismatched.char_size = 15;
  std::vector<std::uint8_t> huge_count = good;
  huge_count[16] = huge_count[17] = huge_count[18] = huge_count[19] = 0xFF;
  std::vector<std::uint8_t> huge_header = good;
  huge_header[11] = 0x7F;
  std::vector<std::uint8_t> no_glyphs(good.begin(), good.begin() + 32);
  no_glyphs[16] = no_glyphs[17] = 0;
  const std::vector<std::uint8_t> gz = Gzip(good);
  std::vector<std::uint8_t> bad_gzip = gz;
  for (std::size_t i = 12; i < 40; ++i) bad_gzip[i] ^= 0x5A;
  // A gzip stream that inflates far beyond any font.
  const std::vector<std::uint8_t> bomb = Gzip(std::vector<std::uint8_t>(5 * 1024 * 1024, 0));

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  } cases[] = {
      {"empty", {}, "not a PSF font"},
      {"bad magic", {'P', 'S', 'F', '2', 0, 0, 0, 0}, "not a PSF font"},
      {"PSF 2 header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 20),
       "cut short in its header"},
      {"PSF 1 header cut", {0x36, 0x04, 0x00}, "cut short in its header"},
      {"glyphs cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 1000),
       "cut short: 257 glyphs of 16 bytes do not fit in the file"},
      {"PSF 1 glyphs cut", {0x36, 0x04, 0x01, 16, 0, 0}, "cut short: 512 glyphs"},
      {"huge count", huge_count, "cut short: 4294967295 glyphs"},
      {"huge header", huge_header, "cut short"},
      {"no glyphs", no_glyphs, "no glyphs"},
      {"12 pixels wide", psf2_bytes(wide), "glyphs 12 pixels wide; only fonts 8 pixels wide"},
      {"40 pixels high", psf2_bytes(tall), "glyphs 40 pixels high; 1 to 32 can be drawn"},
      {"PSF 1 0 pixels high", {0x36, 0x04, 0x00, 0}, "glyphs 0 pixels high"},
      {"glyph size mismatch", psf2_bytes(mismatched), "glyphs of 15 bytes do not match 8x16"},
      {"bad gzip", bad_gzip, "broken gzip data"},
      {"gzip cut", std::vector<std::uint8_t>(gz.begin(), gz.begin() + gz.size() / 2),
       "gzip data cut short"},
      {"gzip bomb", bomb, "gzip data inflates beyond 4194304 bytes"},
  };
  for (const auto& c : cases) {
    const PsfLoad load = parse_psf_font(c.bytes);
    EXPECT_FALSE(load.font) << c.what;
    EXPECT_NE(load.failure.reason.find(c.message), std::string::npos)
        << c.what << ": " << Describe(load) << "\n  wanted: " << c.message;
  }
}

TEST(PsfFontFile, MessagesNameTheFileAndAMissingDefaultNamesThePackage) {
  test_support::TempDir dir;
  dir.write("bad.psf", "not a font at all");
  const std::vector<std::uint8_t> font = Gzip(psf2_bytes(table_font()));
  dir.write("good.psf.gz", std::string(font.begin(), font.end()));

  EXPECT_EQ(load_psf_font(dir.path("bad.psf")).failure.reason,
            dir.path("bad.psf") + ": not a PSF font");
  EXPECT_EQ(load_psf_font(dir.path("none.psf")).failure.reason,
            dir.path("none.psf") + ": no such file or directory");
  EXPECT_EQ(load_psf_font(dir.path("")).failure.reason, dir.path("") + ": is a directory");
  expect_test_glyphs(load_psf_font(dir.path("good.psf.gz")), 16, "good.psf.gz");

  EXPECT_EQ(load_default_font(dir.path("none.psf.gz")).failure.reason,
            "no console font at " + dir.path("none.psf.gz") +
                ": install the Debian package console-data, or name a PSF font with --font FILE");
  EXPECT_EQ(load_default_font(dir.path("bad.psf")).failure.reason,
            dir.path("bad.psf") + ": not a PSF font");

  // The DOS error of the call that failed: the open's own, else a read that found no font.
  EXPECT_EQ(load_psf_font(dir.path("none.psf")).failure.error, kFileNotFound);
  EXPECT_EQ(load_psf_font(dir.path("")).failure.error, kAccessDenied);
  EXPECT_EQ(load_psf_font(dir.path("bad.psf")).failure.error, kDiskReadError);
  EXPECT_TRUE(load_psf_font(dir.path("good.psf.gz")).failure.ok());
}

// The font Debian installs is read in code page 437 order (where it is installed).
TEST(PsfFontFile, TheDefaultFontGivesTheLineDrawingItsGlyphs) {
  const PsfLoad load = load_default_font();
  if (!load.font) GTEST_SKIP() << load.failure.reason;
  EXPECT_EQ(load.font->height, 16);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(load.font->row(0xDB, y), 0xFF) << "full block, row " << y;
    EXPECT_EQ(load.font->row(' ', y), 0) << "blank, row " << y;
    EXPECT_EQ(load.font->row(0x00, y), 0) << "NUL, row " << y;
  }
  EXPECT_EQ(load.font->row(0xC4, 7), 0xFF);  // the horizontal line crosses the cell
}

}  // namespace
}  // namespace tincta

namespace tincta {
namespace {

// The font a SAUCE record names: the default draws the VGA's, console-data's fonts of
// code pages 850, 865 and 866 their own names; for every other a note.
TEST(RecordFont, TheVgaFontAndTheCodePageFontsOfConsoleDataDrawTheirNamesEveryOtherGetsANote) {
  const struct {
    const char* name;
    const char* file;  // "" for none
    const char* note;
  } cases[] = {
      {"IBM VGA", "", ""},
      {"IBM VGA 437", "", ""},
      {"IBM EGA", "",
       "the file asks for the font 'IBM EGA' (8x14 cells), which console-data has not in code "
       "page 437: drawn with default8x16.psf.gz"},
      {"IBM VGA50 437", "",
       "the file asks for the font 'IBM VGA50 437' (8x8 cells), which console-data has not in "
       "code page 437: drawn with default8x16.psf.gz"},
      {"IBM VGA 850", "cp850-8x16.psf.gz", ""},
      {"IBM EGA 850", "cp850-8x14.psf.gz", ""},
      {"IBM VGA50 865", "cp865-8x8.psf.gz", ""},
      {"IBM EGA43 865", "cp865-8x8.psf.gz", ""},
      {"IBM VGA 866", "cp866-8x16.psf.gz", ""},
      {"IBM EGA 866", "",
       "the file asks for the font 'IBM EGA 866' (8x14 cells), which console-data has not in "
       "code page 866: drawn with default8x16.psf.gz"},
      {"IBM VGA 852", "",
       "the file asks for the font 'IBM VGA 852' (8x16 cells), which console-data has not in "
       "code page 852: drawn with default8x16.psf.gz"},
      {"Amiga Topaz 1+", "",
       "the file asks for the font 'Amiga Topaz 1+', which is no PC console font: drawn with "
       "default8x16.psf.gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(record_font_note(c.name), c.note);
    const std::optional<RecordFontFile> file = record_font_file(c.name);
    EXPECT_EQ(file ? file->path : "",
              *c.file ? "/usr/share/consolefonts/" + std::string(c.file) : "");
  }
}

}  // namespace
}  // namespace tincta
