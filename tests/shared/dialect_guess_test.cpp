// --dialect auto: the SAUCE record, then the name, then the codes of the file's first bytes.
#include "shared/dialect_guess.h"

#include <gtest/gtest.h>

#include <string>

namespace tincta {
namespace {

Sauce character_art(std::uint8_t file_type) {
  Sauce sauce;
  sauce.data_type = kSauceCharacter;
  sauce.file_type = file_type;
  return sauce;
}

std::string times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(DialectGuess, TheRecordThenTheNameThenTheCodesDecide) {
  struct Case {
    const char* what;
    std::optional<Sauce> sauce;
    std::string name;
    std::string head;
    Dialect want;
  };
  const std::string ctrl_a = times("\x01n\x01h\x01wHello\r\n", 3);
  const Case cases[] = {
      {"a record of PCBoard art", character_art(4), "MENU.ANS", ctrl_a, Dialect::kPcboard},
      {"a record of Avatar art", character_art(5), "X", "", Dialect::kAvatar},
      {"a record of ANSI art says nothing", character_art(1), "X.AVT", "", Dialect::kAvatar},
      {"the extension, in either case", std::nullopt, "dir.x/menu.pcb", "", Dialect::kPcboard},
      {"an extension of a folder is none", std::nullopt, "dir.avt/MENU", "", Dialect::kBoard},
      {"Ctrl-A codes", std::nullopt, "MENU", ctrl_a, Dialect::kCtrlA},
      {"@X codes", std::nullopt, "M", "@X0FHi @X1Ethere", Dialect::kPcboard},
      {"heart codes", std::nullopt, "M", "|#5Hi |#0there", Dialect::kHeart},
      {"pipe codes with letters", std::nullopt, "M", "|UH|CR|23Hi", Dialect::kPipeExtended},
      {"pipe codes with letters, some unknown", std::nullopt, "M", "|CR|PA|CL|#5|FS ^TI",
       Dialect::kPipeExtended},
      {"%-codes of numbered fields", std::nullopt, "M", "\x1b[0m%TL1\x1b[1m%VM1 x %ET12\r\n%VM1",
       Dialect::kPipeExtended},
      {"Avatar codes", std::nullopt, "M", "\x16\x01\x1fHi\x16\x08\x02\x01", Dialect::kAvatar},
      {"this board's own codes", std::nullopt, "M", "|15Hi ^5there @A", Dialect::kBoard},
      {"this board's own pipe colours are no sign", std::nullopt, "M", "|15|22|07",
       Dialect::kBoard},
      {"one code written over and over is no dialect", std::nullopt, "M", "|DE|DE|DE|DE",
       Dialect::kBoard},
      {"one code alone is no dialect", std::nullopt, "M", "Hi \x01h there", Dialect::kBoard},
      {"faces before glyphs, most of them no code", std::nullopt, "M",
       "\x01h\x01r \x01 x\x01 y\x01\xdb\x01\x02", Dialect::kBoard},
      {"art of escape sequences uses the faces as glyphs", std::nullopt, "M",
       "\x1b[0m\x01h\x01r\x01w\x01n", Dialect::kBoard},
      {"but not an @X code", std::nullopt, "M", "\x1b[0m@X0FHi @X1E", Dialect::kPcboard},
      {"the dialect with more codes", std::nullopt, "M", "|#5 @X0F@X1E@X07", Dialect::kPcboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(guess_dialect(c.sauce, c.name, c.head), c.want);
  }
}

}  // namespace
}  // namespace tincta
