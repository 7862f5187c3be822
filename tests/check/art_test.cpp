// The check on whole files of the kinds a sysop keeps: art that shows as it should gets no
// error and no warning whatever its form (rows cut by the wrap at column 80, a SAUCE record,
// LF line ends, menus of pipe, caret and MCI codes), files of other boards get one note
// naming their dialect, and the true problems stay errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check/file_check.h"
#include "check/mci_codes.h"
#include "shared/dialect_guess.h"
#include "tests/check/collected_problems.h"
#include "tests/support/source_file.h"
#include "tests/viewer/viewer_rig.h"

namespace tincta {
namespace {

using testing_rig::ViewerRig;

using testing_check::brief;
using testing_check::Collected;

// Each error and warning of the file, as found in a directory; with `every`, each finding
// where it is (--verbose).
std::vector<Problem> found_in(const std::string& content, bool every = false) {
  ViewerRig rig;
  rig.dir.write("FILE.ANS", content);
  Collected collected;
  const MciCodes codes(rig.state);
  EXPECT_EQ(check_file(rig.dos.host_path("FILE.ANS"), codes,
                       {.display_files_only = true, .every_finding = every}, collected),
            0);
  std::vector<Problem> shown;
  for (const Problem& p : collected.problems)
    if (rule_row(p.rule).severity != Severity::kNote) shown.push_back(p);
  return shown;
}

// "LINE:COLUMN rule" of each.
std::vector<std::string> errors_and_warnings(const std::string& content, bool every = false) {
  return brief(found_in(content, every));
}

// Seeded art: cells of block glyphs, letters and the faces, colours and moves forward,
// lines of whole rows for the wrap and a last row short of column 80.
class ArtWriter {
 public:
  explicit ArtWriter(std::uint32_t seed) : s_(seed) {}

  std::string art(const std::string& line_end, bool wraps) {
    std::string out = "\x1b[0m\x1b[2J";
    const int lines = 10 + static_cast<int>(next() % 30);
    for (int i = 0; i < lines; ++i) {
      const int rows = wraps ? 1 + static_cast<int>(next() % 8) : 1;
      for (int r = 1; r < rows; ++r) out += cells(80);
      out += cells(1 + static_cast<int>(next() % 79)) + "\x1b[0m" + line_end;
    }
    return out;
  }

 private:
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }

  std::string cells(int width) {
    static const std::string kGlyphs =
        "\xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf\xc4\xcd\xba\xc9\xbb\xc8\xbc\xfe\xf9\x01\x02\x0f\x1e"
        "\x1f     abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;-=+*#/\\()";
    static const char* const kColours[] = {"0", "1", "1;33", "0;36", "37;44", "5", "1;31;40"};
    std::string out;
    for (int column = 0; column < width;) {
      if (next() % 8 == 0) out += std::string("\x1b[") + kColours[next() % 7] + "m";
      // A move forward stops at the right margin, so it never takes the row's last column.
      if (next() % 30 == 0 && width - column > 2) {
        const int n = 1 + static_cast<int>(
                              next() % static_cast<std::uint32_t>(std::min(9, width - column - 1)));
        out += "\x1b[" + std::to_string(n) + "C";
        column += n;
        continue;
      }
      out += kGlyphs[next() % kGlyphs.size()];
      ++column;
    }
    return out;
  }

  std::uint32_t s_;
};

std::string sauce_record() {
  std::string record = "SAUCE00Title" + std::string(30, ' ') + std::string(40, ' ') + "19960412";
  record.resize(128, '\0');  // the rest of the fields: numbers and a font name, NUL-padded
  return "\x1a" + record;
}

TEST(CheckOnArt, ArtThatShowsAsItShouldGetsNoErrorAndNoWarning) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    ArtWriter writer(seed);
    EXPECT_EQ(errors_and_warnings(writer.art("\r\n", true)), std::vector<std::string>{});
    EXPECT_EQ(errors_and_warnings(writer.art("\r\n", true) + sauce_record()),
              std::vector<std::string>{});
    EXPECT_EQ(errors_and_warnings(writer.art("\n", true)), std::vector<std::string>{});
    EXPECT_EQ(errors_and_warnings(writer.art("\n", false) + sauce_record()),
              std::vector<std::string>{});
  }
  const std::string menu =
      "|15|17\xc9\xcd\xcd\xcd\xbb|16\r\n"
      "|14(M)|07essages   ^5(F)^1iles\r\n"
      "\x03\x34Red\x03\x05 yellow, |09@p as itself\r\n"
      "Your name: |14@A\r\n"
      "@9|07Paging off@#\r\n";
  EXPECT_EQ(errors_and_warnings(menu), std::vector<std::string>{});
}

// The board's own backgrounds |20 to |22 are no other board's codes: the bundled welcome
// screen is checked as this board shows it, its true reports kept.
TEST(CheckOnArt, TheBundledWelcomeScreenIsThisBoardsOwn) {
  const std::string welcome = test_support::source_file("samples/WELCOME.ASC");
  EXPECT_EQ(dialect_of_codes(welcome), Dialect::kBoard);
  std::size_t shifts = 0;
  for (const Problem& p : found_in(welcome)) shifts += p.rule == Rule::kMciWidth ? 1 : 0;
  EXPECT_GT(shifts, 0u);  // read as another dialect, its MCI codes would be text
}

TEST(CheckOnArt, AFileOfAnotherBoardGetsOneNoteNamingItsDialect) {
  struct Case {
    const char* what;
    std::string content;
    std::string dialect;
  };
  std::string ctrl_a;
  for (int i = 0; i < 20; ++i)
    ctrl_a +=
        "\x01n\x01h\x01wHello \x01"
        "Cthere\r\n";
  const Case cases[] = {
      {"Ctrl-A codes", ctrl_a, "ctrl-a"},
      {"%-codes", "Welcome to %BN, %UN{19!\r\n%CL\r\n", "pipe-extended"},
      {"@X codes", "@X0FWelcome @X1Eto the @X07board@X1F!\r\n", "pcboard"},
      {"words between two @", "@0F@Hello @USER@, welcome to @BOARDNAME@\r\n", "pcboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerRig rig;
    rig.dir.write("FILE.ANS", c.content);
    Collected collected;
    const MciCodes codes(rig.state);
    EXPECT_EQ(
        check_file(rig.dos.host_path("FILE.ANS"), codes, {.display_files_only = true}, collected),
        0);
    ASSERT_EQ(brief(collected.problems), std::vector<std::string>{"1:1 other-dialect"});
    EXPECT_NE(collected.problems[0].message.find("--dialect " + c.dialect + " "),
              std::string::npos);
  }
}

TEST(CheckOnArt, TrueProblemsStayErrorsInArtToo) {
  ArtWriter writer(7);
  const std::string art = writer.art("\r\n", true);
  const std::string problems = "|DE|DE|DE Hello |#9 there | bar\r\n";
  std::vector<std::string> expected;
  const long line = static_cast<long>(std::count(art.begin(), art.end(), '\n')) + 1;
  for (const int column : {1, 4, 7, 17, 27})
    expected.push_back(std::to_string(line) + ":" + std::to_string(column) + " stray-pipe");
  EXPECT_EQ(errors_and_warnings(art + problems, true), expected);
  EXPECT_EQ(errors_and_warnings(art + problems), std::vector<std::string>{expected[0]});
}

TEST(CheckOnArt, AGlyphUsedAllOverADrawingIsOneReportWithItsCountAndVerboseSaysEach) {
  // A frame drawn with '|' and '^' as glyphs, and one true fault among them.
  std::string frame = "\x1b[0m+----+\r\n";
  for (int i = 0; i < 6; ++i) frame += "| ^^ |\r\n";
  frame += "|1X +----+|\x1b[1m\r\n";
  const std::vector<Problem> gathered = found_in(frame);
  std::vector<std::string> messages;
  for (const Problem& p : gathered) messages.push_back(p.message);
  EXPECT_EQ(brief(gathered), (std::vector<std::string>{"2:1 stray-pipe", "2:3 stray-caret",
                                                       "2:6 cut-code", "8:1 unknown-pipe"}));
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "'|' is used as a glyph: the viewer shows neither it nor the character after it "
                "(6 in this file)",
                "'^' is used as a glyph: the viewer shows neither it nor the character after it "
                "(6 in this file)",
                "'|' is used as a glyph at a line's end or before an ESC: the viewer shows "
                "nothing of it (7 in this file)",
                "'|1X' is no colour code: the viewer shows none of its three characters"}));
  EXPECT_EQ(found_in(frame, true).size(), 6u + 6u + 7u + 1u);
}

}  // namespace
}  // namespace tincta
