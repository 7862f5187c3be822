// What the viewer says on standard error about a file: the word on a file that needs
// --ansi with its name as a shell word, and the word on a missing TINCTA.CFG.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "viewer/config_hint.h"
#include "viewer/escape_hint.h"
#include "viewer/shell_text.h"

namespace tincta {
namespace {
TEST(EscapeHint, NamesTheFileAndTheCommandThatShowsItWithin80Columns) {
  EXPECT_EQ(escape_hint("MENU.ANS"),
            "MENU.ANS holds ANSI escape sequences; Tincta --ansi MENU.ANS shows them as a\n"
            "caller would see them.\n");
  EXPECT_EQ(escape_hint("-ART.ANS"),
            "-ART.ANS holds ANSI escape sequences; Tincta --ansi -- -ART.ANS shows them as a\n"
            "caller would see them.\n");  // 80 columns
  // columns are characters: a name of 15 two-byte characters is 15 columns (17 quoted)
  std::string name;
  for (int i = 0; i < 15; ++i) name += "\xc3\xa9";
  EXPECT_EQ(escape_hint(name), "'" + name + "' holds ANSI escape sequences; Tincta --ansi '" +
                                   name + "'\nshows them as a caller would see them.\n");
  const std::string very_long(100, 'A');
  EXPECT_EQ(escape_hint(very_long), very_long + "\nholds ANSI escape sequences; Tincta --ansi\n" +
                                        very_long + "\nshows them as a caller would see them.\n");
}

TEST(EscapeHint, TheNameIsAShellWordWithoutAControlCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"menus/MAIN_1.ANS", "menus/MAIN_1.ANS"},
      {"MAIN MENU.ANS", "'MAIN MENU.ANS'"},
      {"it's;rm -rf ~", "'it'\\''s;rm -rf ~'"},
      {"$(reboot).ans", "'$(reboot).ans'"},
      {"caf\xc3\xa9.ans", "'caf\xc3\xa9.ans'"},
      {"\x1b]52;c;ZXZpbA==\x07.ans", "$'\\x1b]52;c;ZXZpbA==\\x07.ans'"},
      {"c1\xc2\x9b"
       "31m'\\.ans",
       "$'c1\\xc2\\x9b31m\\'\\\\.ans'"},
      {"latin1-\xe9.ans", "$'latin1-\\xe9.ans'"},
      {"", "''"},
  };
  for (const auto& [name, word] : cases) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(shell_word(name), word);
  }
}

TEST(ConfigHint, SaysWhereTheViewerLookedAndHowToGetOne) {
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"", ""},
       "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in\n"
       "the board's directory, writes one; --config FILE names one anywhere.\n"},
      {{"", "/opt/doc/examples/TINCTA.CFG"},
       "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in\n"
       "the board's directory, writes one, or copy the example\n"
       "/opt/doc/examples/TINCTA.CFG into the current directory; --config FILE names one\n"
       "anywhere.\n"},
      {{"/srv/bbs/TINCTA.CFG", "/opt/doc/examples/TINCTA.CFG"},
       "Tincta: /srv/bbs/TINCTA.CFG is the first TINCTA.CFG in the current directory and\n"
       "along PATH, and it cannot be opened.\n"},
      // a quoted name is not broken at its blank
      {{"", "/opt/my files/TINCTA.CFG"},
       "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in\n"
       "the board's directory, writes one, or copy the example\n"
       "'/opt/my files/TINCTA.CFG' into the current directory; --config FILE names one\n"
       "anywhere.\n"},
  };
  for (const auto& [given, text] : cases) {
    SCOPED_TRACE(given.first + " " + given.second);
    EXPECT_EQ(config_hint(given.first, given.second), text);
  }
}

}  // namespace
}  // namespace tincta
