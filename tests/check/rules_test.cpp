// Each rule of Tincta --check on a small file that shows it and one that does not; the
// whole list of problems of each file is compared, so that a rule that fires where it
// should not shows too. Then the messages word for word, and the checks' agreement with
// what the renderer really does on the console.
#include "check/rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/ctrl_z_tail.h"
#include "check/file_check.h"
#include "check/mci_codes.h"
#include "shared/sauce.h"
#include "tests/check/collected_problems.h"
#include "tests/viewer/viewer_rig.h"
#include "viewer/kzstring.h"

namespace tincta {
namespace {

using testing_rig::ViewerRig;

using testing_check::brief;
using testing_check::Collected;

struct Checked {
  int error = 0;
  std::vector<Problem> problems;
};

// The rig's sample values: @A shows "Sam" (one wider than its code), @B nothing.
// As a file of a directory, or with `named`, a file named on its own.
Checked check(const std::string& content, bool ansi, ViewerRig& rig, bool named = false) {
  rig.state.values.MHANDLE = "Sam";
  rig.state.values.MREALNAME = "";
  rig.dir.write("FILE.ASC", content);
  Collected collected;
  const MciCodes codes(rig.state);
  const int error = check_file(rig.dos.host_path("FILE.ASC"), codes,
                               {.ansi = ansi, .display_files_only = !named}, collected);
  return {error, collected.problems};
}

std::string sauce(int comments) {
  std::string record = "SAUCE00" + std::string(128 - 7, ' ');
  record.replace(90, 4, 4, '\0');  // no data size given
  record[104] = static_cast<char>(comments);
  return record;
}

// A record of character art giving the data's size and the width.
std::string sauce_of(std::uint32_t data_size, int width) {
  Sauce s;
  s.data_type = kSauceCharacter;
  s.file_type = 1;
  s.file_size = data_size;
  s.width = width;
  return encode_sauce(s);
}

// The record of an XBin: the one binary art format the record names by its own type.
std::string xbin_sauce() {
  Sauce s;
  s.data_type = 6;
  return "\x1a" + encode_sauce(s);
}

using List = std::vector<std::string>;

struct RuleCase {
  const char* rule;
  const char* what;
  std::string content;
  bool ansi;
  List expected;
};

const RuleCase kCases[] = {
    {"stray-pipe", "a bar with a blank after it", "a | b\r\n", false, {"1:3 stray-pipe"}},
    {"stray-pipe", "not: a colour code", "a |07b\r\n", false, {}},
    {"unknown-pipe",
     "|25 and |1x",
     "|25x and |1x\r\n",
     false,
     {"1:1 unknown-pipe", "1:10 unknown-pipe"}},
    {"unknown-pipe", "not: |22 and |00", "|22x|00y\r\n", false, {}},
    {"stray-caret",
     "a caret and Ctrl-C before letters",
     "^X and \x03Q\r\n",
     false,
     {"1:1 stray-caret", "1:8 stray-caret"}},
    {"stray-caret", "not: caret digits and Ctrl-C's control form", "^1 \x03\x05 ^9\r\n", false, {}},
    {"cut-code",
     "codes cut off by the end of the line",
     "text |1\r\nend^\r\nend@",
     false,
     {"1:6 cut-code", "2:4 cut-code", "3:4 cut-code", "3:5 no-final-line-end"}},
    {"cut-code",
     "with --ansi, a code cut off by an ESC",
     "|\x1b[31mX|1\x1b[0m\r\n",
     true,
     {"1:1 cut-code", "1:8 cut-code"}},
    {"cut-code",
     "not: whole codes, and a whole code before an ESC with --ansi",
     "text |10\r\n|14\x1b[31mX\r\n",
     true,
     {}},
    {"unknown-mci", "'@' and a blank", "mail @ 5\r\n", false, {"1:6 unknown-mci"}},
    {"unknown-mci", "not: @p shows itself", "@p is itself\r\n", false, {}},
    {"mci-width",
     "a value wider than its code before a column of text, one that shows nothing before a "
     "frame",
     "Hi @A    Age\r\n@B\xb3x\r\n",
     false,
     {"1:4 mci-width", "2:1 mci-width"}},
    {"mci-width",
     "not: words that just go on after the value",
     "Hello, @A! Welcome back, @B.\r\n",
     false,
     {}},
    {"mci-width",
     "not: nothing follows the value on its row",
     "Name: @A\r\n@A@Mnext\r\n",
     false,
     {}},
    {"wide-line",
     "81 columns, and a value that reaches past column 80",
     std::string(81, 'x') + "\r\n" + std::string(78, 'x') + "@A\r\n",
     false,
     {"1:81 wide-line", "2:79 wide-line"}},
    {"wide-line",
     "not: 79 columns and colour codes, a line end code in a long line",
     std::string(79, 'x') + "|14|07\r\n" + std::string(40, 'x') + "@M" + std::string(50, 'x') +
         "\r\n",
     false,
     {}},
    {"line-of-80",
     "80 columns and a line end, 80 columns and @M: one report a file",
     std::string(80, 'x') + "\r\n" + std::string(80, 'x') + "@Mnext\r\n",
     false,
     {"1:81 line-of-80"}},
    {"line-of-80", "not: 79 columns", std::string(79, 'x') + "\r\n", false, {}},
    {"line-of-80",
     "80 columns and a lone CR, a line end as the viewer reads a line without --ansi",
     std::string(80, 'x') + "\rmore\r\n",
     false,
     {"1:81 line-of-80"}},
    {"line-of-80",
     "not: with --ansi, 80 columns and a lone CR, which returns the carriage on the row "
     "below",
     std::string(80, 'x') + "\rmore\r\n",
     true,
     {}},
    {"line-of-80",
     "with --ansi, 80 columns, a lone CR and a line end from the blank row below",
     std::string(80, 'x') + "\r\r\n",
     true,
     {"2:1 line-of-80"}},
    {"line-of-80",
     "not: a last line of 80 columns with no line end, nor before a Ctrl-Z",
     "a\r\n" + std::string(80, 'x') + "\x1b[0m",
     true,
     {"2:85 no-final-line-end"}},
    {"line-of-80",
     "not: a last line of 80 columns before a Ctrl-Z",
     std::string(80, 'x') + "\x1a",
     false,
     {"1:81 no-final-line-end"}},
    {"long-line",
     "270 characters of colour codes",
     [] {
       std::string codes;
       for (int i = 0; i < 90; ++i) codes += "|07";
       return codes + "\r\n";
     }(),
     false,
     {"1:256 long-line"}},
    {"long-line",
     "not: 255 characters, nor 300 with --ansi, which reads lines whole",
     [] {
       std::string codes;
       for (int i = 0; i < 85; ++i) codes += "|07";
       return codes + "\r\n" + std::string(79, 'y') + std::string(221, 'z') + "\r\n";
     }(),
     true,
     {}},
    {"escape-glyph", "ESC without --ansi", "a\x1b[31mb\x1b[0m\r\n", false, {"1:2 escape-glyph"}},
    {"escape-glyph", "not: with --ansi", "a\x1b[31mb\x1b[0m\r\n", true, {}},
    {"escape-glyph",
     "once a file: then checked as --ansi shows it (a wrap, an unknown sequence)",
     "|07\x1b[0m" + std::string(100, 'x') + "\r\n\x1b[?1049h\x1b\r\n",
     false,
     {"1:4 escape-glyph", "2:1 unknown-escape", "2:9 stray-escape"}},
    {"bad-escape",
     "a marker out of place, a sequence cut off by a bell and by the line end",
     "\x1b[1?2mX\r\n\x1b[3\x07x\r\nab\x1b[31\r\n",
     true,
     {"1:1 bad-escape", "2:1 bad-escape", "3:3 bad-escape"}},
    {"bad-escape", "not: well-formed colours", "\x1b[1;31mX\x1b[0m\r\n", true, {}},
    {"unknown-escape",
     "a mode of other terminals",
     "\x1b[?1049hX\r\n",
     true,
     {"1:1 unknown-escape"}},
    {"unknown-escape", "not: sequences swallowed on purpose", "\x1b[?25l\x1b[6nX\r\n", true, {}},
    {"stray-escape",
     "ESC ] (a title) and ESC at the line's end",
     "\x1b]0;title\r\nab\x1b\r\n",
     true,
     {"1:1 stray-escape", "2:3 stray-escape"}},
    {"stray-escape",
     "not: ESC 7 and ESC 8",
     "\x1b"
     "7X\x1b"
     "8\r\n",
     true,
     {}},
    {"lf-line-ends", "LF alone, said once", "a\nbc\n", false, {"1:2 lf-line-ends"}},
    {"lf-line-ends", "not: CR LF", "a\r\nbc\r\n", false, {}},
    {"lone-lf", "a LF inside a line of a CR LF file", "a\r\nb\nc\nd\r\n", false, {"2:2 lone-lf"}},
    {"lone-lf", "not: CR alone ends a line", "a\rb\r\n", false, {}},
    {"lone-lf",
     "with --ansi, a LF before text, once a line",
     "ab\ncd\nef\r\n",
     true,
     {"1:3 lone-lf"}},
    {"lone-lf",
     "not: a LF before a CR, a cursor position, a move to a column, or the line end",
     "ab\n\rcd\n\x1b[5;1Hef\n\x1b[1Ggh\n\x1b[0m\r\n",
     true,
     {}},
    {"no-final-line-end",
     "the end of the file, a Ctrl-Z",
     "a\r\nb",
     false,
     {"2:2 no-final-line-end"}},
    {"no-final-line-end", "not: a Ctrl-Z after the last line end", "a\r\nb\r\n\x1a", false, {}},
    {"after-ctrl-z",
     "text after the Ctrl-Z, on its line and after the last",
     "a\x1azz",
     false,
     {"1:2 no-final-line-end", "1:2 after-ctrl-z"}},
    {"after-ctrl-z",
     "text after a Ctrl-Z of its own line",
     "a\r\n\x1ahidden",
     false,
     {"2:1 after-ctrl-z"}},
    {"after-ctrl-z",
     "not: padding, a SAUCE record, one with its comments",
     "a\r\n\x1a\x1a" + sauce(0),
     false,
     {}},
    {"after-ctrl-z",
     "not: NUL padding before a SAUCE record",
     "a\r\n\x1a" + std::string(3, '\0') + sauce(0),
     false,
     {}},
    {"after-ctrl-z",
     "not: a SAUCE record after its comment block",
     "a\r\n\x1a" + std::string("COMNT") + std::string(64, 'c') + sauce(1),
     false,
     {}},
    {"not-display-file",
     "NUL bytes, mostly control codes",
     std::string("a\0b|x\r\n", 7),
     false,
     {"1:1 not-display-file"}},
    {"not-display-file",
     "mostly control codes",
     "\x01\x02\x05\x06\x0e\x0f"
     "ab\r\n",
     false,
     {"1:1 not-display-file"}},
    {"not-display-file",
     "not: a SAUCE record's NUL bytes after the Ctrl-Z",
     "ok\r\n\x1a" +
         [] {
           std::string record = "SAUCE00" + std::string(128 - 7, '\0');
           return record;
         }(),
     false,
     {}},
    {"foreign-code",
     "Ctrl-A codes too few to make the file one of their dialect, said once at the first",
     "Hi\r\n\x01H\x01HHi\r\n\x01H\r\n",
     false,
     {"2:1 foreign-code"}},
    {"foreign-code",
     "a Ctrl-B centring code first on a line of text, Ctrl-S codes",
     "\x02"
     "Centred\r\nx\x13"
     "1y\x13"
     "2\r\n",
     false,
     {"1:1 foreign-code", "2:2 foreign-code"}},
    {"foreign-code",
     "%-codes alone and with a width",
     "Welcome to %BN, %BN{19!\r\n",
     false,
     {"1:12 foreign-code"}},
    {"foreign-code",
     "@X codes with a hex letter, @-codes",
     "@X1Fhi @X1F\r\n@0F@ @0F@\r\n",
     false,
     // The board's own reports of the codes' bytes left out.
     {"1:1 foreign-code", "2:1 foreign-code"}},
    {"other-dialect",
     "a file of another board's codes: one note, then checked in its dialect",
     "@X07@X1Fhi @X0E\r\n@USER@ @0F@\r\n",
     false,
     {"1:1 other-dialect"}},
    {"dialect-code",
     "a code of the file's dialect that it does not know, and one its line's end cuts off",
     "\x01h\x01r\x01n\x01w Hi\x01~\r\nthere\x01",
     false,
     {"1:1 other-dialect", "1:12 dialect-code", "2:6 cut-code"}},
    {"foreign-code",
     "codes with a format or a width: @SINCE|L9@, @DATE-L14@, %TL5, %TL5 right after an SGR, a "
     "Ctrl-B before a line of Ctrl-C codes",
     "Since @SINCE|L9@ on @DATE-L14@\r\n%TL5 left\r\n\x1b[1;33m%TL5\r\n\x02\x03"
     "1Centred\r\n",
     true,
     {"1:7 foreign-code", "2:1 foreign-code", "4:1 foreign-code"}},
    {"other-dialect",
     "%-codes with a width or a field's number, one right after an SGR",
     "%TL5 left, %RR1\r\n\x1b[1;33m%ND\r\n",
     true,
     {"1:1 other-dialect"}},
    {"foreign-code",
     "codes as their dialect reads them: a word with '_', arguments, a field's number",
     "@FILE_NAME@ @USER:20@\r\nAt %VM1.\r\n",
     false,
     {"1:1 foreign-code", "2:4 foreign-code"}},
    {"foreign-code",
     "one Ctrl-A code alone that leads a word",
     "|09Main menu\r\n\x01hHello there\r\n",
     false,
     {"2:1 foreign-code"}},
    {"foreign-code",
     "not: glyphs of art (one ☺ before a letter, ☻ first on a row of art), percentages; "
     "@X with a number is this board's",
     "\x01 \x02\x13! x\x02y \x01K 50%OFF 100% %d @X12\r\n\x02\xdb\xdb\r\n",
     false,
     {}},
    {"mci-in-word",
     "an address in a sentence, a code between two letters",
     "Write to sysop@home.com today\r\nthe@Aend\r\n",
     false,
     {"1:15 mci-in-word", "2:4 mci-in-word"}},
    {"mci-in-word",
     "not: a code after a word and a blank, after a colour, after an escape sequence or a "
     "Ctrl-A code, or one that shows itself",
     "Hi @A, |07@A \x1b[1;33m@ROOM \x01h@AT mail@rtsoft\r\n",
     true,
     {}},
    {"mci-typo", "'@' and two capitals standing alone", "Base: @XX.\r\n", false, {"1:7 mci-typo"}},
    {"mci-typo",
     "not: a code before a word of capitals, a code and a digit",
     "@XXX and @X1\r\n",
     false,
     {}},
    {"colour-256",
     "with --ansi, colours of 256 past the sixteen, and true colour, said once a file",
     "\x1b[38;5;208mHot\x1b[48;2;1;2;3m \x1b[0m\r\n",
     true,
     {"1:1 colour-256"}},
    {"colour-256", "not: the sixteen of 256", "\x1b[38;5;9mRed\x1b[48;5;4m \x1b[0m\r\n", true, {}},
    {"nul-byte",
     "NULs in the text, said once a file",
     std::string("a\0b\r\n\0\r\n", 7),
     false,
     {"1:2 nul-byte"}},
    {"ctrl-z-in-text",
     "a Ctrl-Z before the rest of a menu",
     "Menu\r\n\x1a|14More\r\n",
     false,
     {"2:1 ctrl-z-in-text"}},
    {"ctrl-z-in-text",
     "before the rest of a menu and a SAUCE record, whose NULs make no record file",
     "Menu\r\n\x1a|14More\r\n\x1a" + sauce_of(6, 80),
     false,
     {"2:1 ctrl-z-in-text"}},
    {"ctrl-z-in-text",
     "not: a note after the file's end",
     "Menu\r\n\x1a(c) 1994 by me\r\n",
     false,
     {"2:1 after-ctrl-z"}},
    {"sauce-size",
     "a data size the text before the record has not",
     "a\r\n\x1a" + sauce_of(10, 80),
     false,
     {"2:1 sauce-size"}},
    {"sauce-size", "not: the size of the text", "a\r\n\x1a" + sauce_of(3, 80), false, {}},
    {"sauce-size",
     "not: the size of the text before its Ctrl-Z and padding",
     "a\r\n\x1a" + std::string(5, '\0') + sauce_of(3, 80),
     false,
     {}},
    {"sauce-size",
     "not: the size of the text with its Ctrl-Z",
     "a\r\n\x1a" + sauce_of(4, 80),
     false,
     {}},
    {"sauce-width",
     "a line wider than the record's width",
     "short\r\n" + std::string(20, 'w') + "\r\n\x1a" + sauce_of(29, 10),
     false,
     {"3:1 sauce-width"}},
    {"sauce-width",
     "not: a line as wide as the width",
     std::string(20, 'w') + "\r\n\x1a" + sauce_of(22, 20),
     false,
     {}},
    {"sauce-width",
     "with --ansi, a row drawn past the width by a move",
     "\x1b[30Cab\r\n\x1a" + sauce_of(10, 31),
     true,
     {"2:1 sauce-width"}},
    // Columns followed through escape sequences.
    {"wide-line",
     "not: with --ansi, a move forward and text past column 80 (art drawn for the wrap)",
     "\x1b[70Cabcdefghijk\r\n" + std::string(639, 'x') + "\r\n",
     true,
     {}},
    {"line-of-80",
     "with --ansi, a move and text up to column 80",
     "\x1b[75C12345\x1b[0m\r\n",
     true,
     {"1:15 line-of-80"}},
    {"line-of-80", "not: with --ansi, a row that ends in column 79", "\x1b[75C1234\r\n", true, {}},
    // Binary art, checked as its loader reads it: at the byte where it goes wrong.
    {"art-header",
     "an XBin whose font is 40 rows high",
     std::string("XBIN\x1a\x01\x00\x01\x00\x28\x02", 11) + xbin_sauce(),
     false,
     {"1:10 art-header"}},
    {"art-cut",
     "an XBin of two rows with one",
     std::string("XBIN\x1a\x01\x00\x02\x00\x10\x00"
                 "Aa",
                 13) +
         xbin_sauce(),
     false,
     {"1:14 art-cut"}},
    {"art-size",
     "an XBin with bytes after its rows",
     std::string("XBIN\x1a\x01\x00\x01\x00\x10\x00"
                 "AaBb",
                 15) +
         xbin_sauce(),
     false,
     {"1:14 art-size"}},
    {"art-run",
     "an XBin run longer than its row",
     std::string("XBIN\x1a\x01\x00\x01\x00\x10\x04\xc1"
                 "Aa",
                 14) +
         xbin_sauce(),
     false,
     {"1:12 art-run"}},
    {"art-run",
     "not: a whole XBin",
     std::string("XBIN\x1a\x02\x00\x01\x00\x10\x04\xc1"
                 "Aa",
                 14) +
         xbin_sauce(),
     false,
     {}},
};

TEST(CheckRules, EachRuleShowsInItsFixtureAndNowhereElse) {
  std::set<std::string> shown;
  for (const RuleCase& c : kCases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.what);
    ViewerRig rig;
    // NULs are what a file named on its own may hold; in a directory it is passed over.
    const Checked checked = check(c.content, c.ansi, rig, std::string_view(c.rule) == "nul-byte");
    EXPECT_EQ(checked.error, 0);
    EXPECT_EQ(brief(checked.problems), c.expected);
    for (const std::string& p : c.expected) shown.insert(p.substr(p.find(' ') + 1));
  }
  for (const RuleRow& row : check_rules())
    EXPECT_TRUE(shown.contains(std::string(row.name))) << row.name;
}

TEST(CheckRules, MessagesSayWhatTheViewerDoes) {
  struct Case {
    std::string content;
    bool ansi;
    std::string message;
  };
  const Case cases[] = {
      {"a |b\r\n", false, "'|' followed by 'b' starts no code: the viewer shows neither"},
      {"\x03Q\r\n", false, "Ctrl-C followed by 'Q' is no colour code: the viewer shows neither"},
      {"|1", false,
       "'|1' at the end of the line is a code cut off: the viewer shows nothing of it"},
      {"Hi @A   !\r\n", false,
       "'@A' shows 'Sam' (3 columns for 2): what follows on the row moves 1 right"},
      {"@B   .\r\n", false,
       "'@B' shows nothing (0 columns for 2): what follows on the row moves 2 left"},
      {"Mail sysop@home.com.\r\n", false,
       "'@h' inside the word 'sysop@home.com.' is an MCI code: the viewer shows "
       "'sysopome.com.'"},
      {"Base @XX\r\n", false,
       "'@XX' is no code of this board: '@X' shows '0' and the 'X' after it stays, '0X'"},
      {"\x1b[38;5;208mHot\r\n", true,
       "'\\x1B[38;5;208m' asks for a colour the screen has not: the viewer shows the nearest "
       "of its 16 colours"},
      {"Menu\r\n\x1a\x1b[1mMore\r\n", false,
       "Ctrl-Z ends the file here: the viewer never shows the 10 bytes of text and codes after "
       "it"},
      {std::string(80, 'x') + "\r\n" + std::string(80, 'x') + "\r\n", false,
       "rows end in column 80: the console wraps there and each line end leaves a blank row (2 "
       "in this file)"},
      {"\x1b]8;;\x07 \x1b]8\r\n", true,
       "ESC followed by ']' starts no escape sequence: the viewer shows each ESC as an arrow (2 "
       "in this file)"},
      {"@a   .\r\n", false,
       "'@a' shows the date, '03/07/94' (8 columns for 2): what follows on the row moves 6 "
       "right"},
      {"@b   .\r\n", false,
       "'@b' shows the time, '9:30 am' to '12:30 pm' (7 to 8 columns for 2): what follows on "
       "the row moves 5 to 6 right"},
      {std::string(93, 'x') + "\r\n", false,
       "the line is 93 columns wide once expanded: the viewer wraps it at column 80"},
      {std::string(300, 'x') + "\r\n", false,
       "the line holds 300 characters: the viewer shows the first 255 and skips the rest"},
      {"\x1b[?1049h\r\n", true,
       "escape sequence '\\x1B[?1049h' is none the viewer knows: it does nothing"},
      {"\x1b[" + std::string(70, '1') + "m\r\n", true,
       "malformed escape sequence (more than 64 bytes): the viewer drops it"},
      {"\r\n\x1axy", false,
       "Ctrl-Z ends the file here: the viewer never shows the 2 bytes after it"},
      {[] {
         std::string codes;
         for (int i = 0; i < 964; ++i)
           codes +=
               "\x01H\x01"
               "Hx\r\n";
         return codes;
       }(),
       false, "Ctrl-A code ^AH of another board: shows as \u263A here (1,928 in this file)"},
      {"Hi %UN{19!\r\n", false, "%-code %UN of another board: shows as text here (1 in this file)"},
      {"@X1F@X1F\r\n", false,
       "@X attribute code @X1F of another board: shows as the message base number and two "
       "characters here (2 in this file)"},
      {"\x01h\x01r\x01n\x01w Hi\x01~\r\n", false,
       "'\\x01~' is none of the Ctrl-A codes: the viewer shows nothing of it"},
      {"@X1FHi @X0E @USER@ @NOPE@\r\n", false,
       "'@NOPE@' is none of the PCBoard @X codes: the viewer shows it as text"},
      {"@X1FHi @X0E\r\n", false,
       "the file is written in PCBoard @X codes: Tincta --dialect pcboard shows it as its "
       "board does, and it is checked as that shows it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.content.substr(0, 20)));
    ViewerRig rig;
    const Checked checked = check(c.content, c.ansi, rig);
    bool found = false;
    for (const Problem& p : checked.problems) found |= p.message == c.message;
    EXPECT_TRUE(found) << ::testing::PrintToString(brief(checked.problems)) << "\n"
                       << (checked.problems.empty() ? "" : checked.problems[0].message);
  }
}

// The width checks must agree with the renderer itself: each line is drawn on the
// headless console from column 1, and the cursor says whether it wrapped.
TEST(CheckRules, WidthChecksAgreeWithWhatTheRendererDoesOnTheConsole) {
  const char* const kTokens[] = {"abc ",       "|14", "|20", "^5", "@A", "@B",
                                 "@a",         "@0",  "@p",  "@#", "@!",
                                 "\x03\x31",  // Ctrl-C 1
                                 "wide word ", "|1x", "@ ",  "| "};
  std::uint32_t s = 7;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  for (int n = 0; n < 300; ++n) {
    std::string line;
    const std::size_t target = 60 + next() % 60;
    while (line.size() < target) line += kTokens[next() % std::size(kTokens)];
    SCOPED_TRACE(::testing::PrintToString(line));

    ViewerRig rig;
    const Checked checked = check(line + "\r\n", false, rig);
    bool wide = false;
    bool blank_row = false;
    for (const Problem& p : checked.problems) {
      wide |= p.rule == Rule::kWideLine;
      blank_row |= p.rule == Rule::kLineOf80;
    }
    KZSTRING(rig.state, rig.console, line);
    const int rows = rig.console.WhereY();  // the cursor's row once the line is drawn
    const bool wrapped_at_end = rig.console.WhereX() == 1 && rows > 1;
    EXPECT_EQ(wide, rows > 2 || (rows == 2 && !wrapped_at_end)) << rig.dump();
    EXPECT_EQ(blank_row, wrapped_at_end) << rig.dump();
  }
}

TEST(CtrlZTail, HidesNothingButPaddingAndASauceRecordWithItsComments) {
  struct Case {
    const char* what;
    std::string tail;
    std::uint64_t hidden;
  };
  const std::string comment = "COMNT" + std::string(64, 'c');
  const Case cases[] = {
      {"nothing", "", 0},
      {"padding", std::string(300, '\x1a'), 0},
      {"a record", sauce(0), 0},
      {"padding and a record", "\x1a\x1a" + sauce(0), 0},
      {"a record after its comment", comment + sauce(1), 0},
      {"a comment block the record does not count", comment + sauce(0), 69},
      {"text", "hidden", 6},
      {"text before a record", "hidden" + sauce(0), 6},
      {"a record cut short", sauce(0).substr(0, 100), 100},
      {"a record that is not at the end", sauce(0) + "x", 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100000}}) {
      CtrlZTail tail;
      for (std::size_t i = 0; i < c.tail.size(); i += piece)
        tail.add(std::string_view(c.tail).substr(i, piece));
      EXPECT_EQ(tail.hidden(), c.hidden) << "in pieces of " << piece;
    }
  }
  // A long tail is followed in bounded memory and its record still found.
  CtrlZTail tail;
  const std::string padding(1 << 20, '\x1a');
  for (int i = 0; i < 8; ++i) tail.add(padding);
  tail.add(sauce(0));
  EXPECT_EQ(tail.hidden(), 0u);
}

}  // namespace
}  // namespace tincta
