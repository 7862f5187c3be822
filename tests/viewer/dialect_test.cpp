// Every code of each other board's dialect on the headless console: what it shows, the
// attribute it leaves and where it leaves the cursor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/viewer/viewer_rig.h"
#include "viewer/dialect_renderer.h"

namespace tincta {
namespace {

using testing_rig::ViewerRig;

struct DialectCase {
  Dialect dialect;
  std::string input;
  std::string row0;  // the first row as it shows, trimmed
  int x = 0;         // a cell of the first row
  int attr = -1;     // its attribute (-1: not looked at)
  int cursor_x = 0;  // the cursor after it, window-relative from 1 (0: not looked at)
  int cursor_y = 1;
  std::string row1{};  // the second row
};

std::ostream& operator<<(std::ostream& out, const DialectCase& c) {
  out << dialect_row(c.dialect).name << " \"";
  for (const char ch : c.input) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte > 126) {
      out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
    } else {
      out << ch;
    }
  }
  return out << '"';
}

class DialectCodes : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectCodes, DrawAsTheirBoardDrawsThem) {
  const DialectCase& c = GetParam();
  ViewerRig rig;
  rig.state.values.MHANDLE = "Night Owl";
  rig.state.values.MREALNAME = "Mary Smith";
  rig.state.values.MFNAME = "Mary";
  rig.state.values.MBBSNAME = "Lantern";
  rig.state.values.MSYSOPNAME = "Op";
  rig.state.values.MSYSCALNUM = 4321;
  rig.state.values.MNODENUM = 3;
  rig.state.dialect = c.dialect;
  rig.console.Window(1, 1, 80, 24);
  rig.console.SetTextAttr(7);
  render_dialect_piece(rig.state, rig.console, c.input, true);
  EXPECT_EQ(rig.row(0), c.row0) << rig.dump();
  EXPECT_EQ(rig.row(1), c.row1) << rig.dump();
  if (c.attr >= 0) {
    EXPECT_EQ(rig.attr(c.x, 0), c.attr) << rig.dump();
  }
  if (c.cursor_x != 0) {
    EXPECT_EQ(rig.console.WhereX(), c.cursor_x);
    EXPECT_EQ(rig.console.WhereY(), c.cursor_y);
  }
}

constexpr Dialect kA = Dialect::kCtrlA;
constexpr Dialect kP = Dialect::kPcboard;
constexpr Dialect kV = Dialect::kAvatar;
constexpr Dialect kH = Dialect::kHeart;
constexpr Dialect kE = Dialect::kPipeExtended;

INSTANTIATE_TEST_SUITE_P(
    CtrlA, DialectCodes,
    ::testing::Values(
        DialectCase{kA, "\x01rA", "A", 0, 0x04}, DialectCase{kA, "\x01RA", "A", 0, 0x04},
        DialectCase{kA, "\x01h\x01gA", "A", 0, 0x0A}, DialectCase{kA, "\x01kA", "A", 0, 0x00},
        DialectCase{kA,
                    "\x01y\x01"
                    "1A",
                    "A", 0, 0x46},
        DialectCase{kA,
                    "\x01"
                    "4A",
                    "A", 0, 0x17},
        DialectCase{kA, "\x01iA", "A", 0, 0x87}, DialectCase{kA, "\x01h\x01nA", "A", 0, 0x07},
        DialectCase{kA, "\x01r\x01-A", "A", 0, 0x04}, DialectCase{kA, "\x01h\x01-A", "A", 0, 0x07},
        DialectCase{kA, "\x01h\x01_A", "A", 0, 0x0F},
        DialectCase{kA,
                    "\x01"
                    "1\x01_A",
                    "A", 0, 0x07},
        DialectCase{kA, "AB\x01<C", "AC", 0, -1, 3}, DialectCase{kA, "ABC\x01[D", "DBC", 0, -1, 2},
        DialectCase{kA, "AB\x01]C", "AB", 0, -1, 4, 2, "  C"},
        DialectCase{kA, "ABC\x01<\x01<\x01>", "A", 0, -1, 2},
        DialectCase{kA, "X\x01'Y", "Y", 0, -1, 2}, DialectCase{kA, "AB\x01LC", "C", 0, -1, 2},
        DialectCase{kA, "\x01\x85X", "      X"},
        DialectCase{kA,
                    "\x01"
                    "AX",
                    "\x01X"},
        DialectCase{kA, "\x01qX", "X"}, DialectCase{kA, "\x01!X\x01)", "X"},
        DialectCase{kA, "@USER@,@SYSOP@,@BBS@,@FIRST@", "Night Owl,Op,Lantern,Mary"},
        DialectCase{kA, "@NOPE@ @X1F", "@NOPE@ @X1F"},
        DialectCase{kA, "@FIRST-L6@|@FIRST|R6@|", "Mary  |  Mary|"},
        DialectCase{kA, "A\x01ZB", "A"}));

INSTANTIATE_TEST_SUITE_P(
    Pcboard, DialectCodes,
    ::testing::Values(DialectCase{kP, "@X1FA", "A", 0, 0x1F},
                      DialectCase{kP, "@X8cA", "A", 0, 0x8C},
                      DialectCase{kP, "@X0F@X70A", "A", 0, 0x70}, DialectCase{kP, "@XZ1A", "@XZ1A"},
                      DialectCase{kP, "@USER@/@FIRST@/@BOARDNAME@/@NUMCALLS@/@NODE@",
                                  "Night Owl/Mary/Lantern/4321/3"},
                      DialectCase{kP, "@POS:10@X", "         X"}, DialectCase{kP, "AB@CLS@C", "C"},
                      DialectCase{kP, "ABC@POS:1@@CLREOL@", "", 0, -1, 1},
                      DialectCase{kP, "@EXPDATE@x", "x"},
                      DialectCase{kP, "@UNKNOWN@ @POS:xx@", "@UNKNOWN@ @POS:xx@"},
                      DialectCase{kP, "sysop@home.com @ 10@", "sysop@home.com @ 10@"},
                      DialectCase{kP, "@POFF@@PON@@QOFF@@QON@@AUTOMORE@@HANGUP@x", "x"},
                      DialectCase{kP, "@USER", "@USER"},
                      DialectCase{kP, "@USER:12@|@USER:12R@|@USER:4@|@FIRST:6C@|",
                                  "Night Owl   |   Night Owl|Nigh| Mary |"},
                      DialectCase{kP, "@USER:x@ @SINCE|L9@", "@USER:x@ @SINCE|L9@"}));

INSTANTIATE_TEST_SUITE_P(
    Avatar, DialectCodes,
    ::testing::Values(DialectCase{kV,
                                  "\x16\x01\x1e"
                                  "A",
                                  "A", 0, 0x1E},
                      DialectCase{kV,
                                  "\x16\x01\x9e"
                                  "A",
                                  "A", 0, 0x1E},
                      DialectCase{kV,
                                  "\x16\x01\x1e\x16\x02"
                                  "A",
                                  "A", 0, 0x9E},
                      DialectCase{kV, "\x19-\x05", "-----"},
                      DialectCase{kV, std::string("\x19=\x1a", 3), std::string(26, '=')},
                      DialectCase{kV, std::string("\x19x\x0d", 3), std::string(13, 'x')},
                      DialectCase{kV,
                                  "\x16\x19\x02"
                                  "ab\x03",
                                  "ababab"},
                      DialectCase{kV, "\x16\x08\x02\x05X", "", 0, -1, 6, 2, "    X"},
                      DialectCase{kV,
                                  "AB\x16\x05"
                                  "C",
                                  "AC"},
                      DialectCase{kV, "\x16\x06X", " X"}, DialectCase{kV, "\x16\x04\x16\x03X", "X"},
                      DialectCase{kV, "ABC\x16\x05\x16\x05\x16\x07", "A"},
                      DialectCase{kV, "ABC\x16\x05\x16\x05\x16\x09XY", "AXYBC"},
                      DialectCase{kV, "ABC\x16\x05\x16\x05\x16\x09X\x16\x06Y", "AXBY"},
                      DialectCase{kV, "ABC\x16\x05\x16\x05\x16\x0e", "AC"},
                      DialectCase{kV, "X\x0cY", "Y", 0, 0x03},
                      DialectCase{kV, "\x16\x0d\x1f*\x02\x03", "***", 0, 0x1F, 1, 1, "***"},
                      DialectCase{kV, "ABCD\x16\x08\x01\x02\x16\x0c\x17\x02\x02", "A  D", 1, 0x17,
                                  2, 1, ""},
                      DialectCase{kV,
                                  "A\x16\x08\x02\x01"
                                  "B\x16\x0a\x01\x01\x01\x02\x50",
                                  "B", 0, -1, 2, 2},
                      DialectCase{kV, "A\x16\x0b\x01\x01\x01\x02\x50", "", 0, -1, 2, 1, "A"},
                      DialectCase{kV, "\x16\x7fX", "X"}));

INSTANTIATE_TEST_SUITE_P(
    Heart, DialectCodes,
    ::testing::Values(DialectCase{kH,
                                  "\x03"
                                  "5A",
                                  "A", 0, 0x02},
                      DialectCase{kH,
                                  "\x03"
                                  "6A",
                                  "A", 0, 0x8C},
                      DialectCase{kH, "|#4A", "A", 0, 0x1F}, DialectCase{kH, "|#0A", "A", 0, 0x07},
                      DialectCase{kH, "|#xA", "|#xA"}, DialectCase{kH, "\x03xA", "A", 0, 0x07},
                      DialectCase{kH, "|@N|@Y|@R", "Night OwlLanternMary Smith"},
                      DialectCase{kH, "|@Dx|@Qy", "x|@Qy"}, DialectCase{kH, "|23A", "A", 0, 0x77},
                      DialectCase{kH, "|15A", "A", 0, 0x0F}, DialectCase{kH, "|24A|CR", "|24A|CR"},
                      DialectCase{kH, "^1@A", "^1@A"}));

INSTANTIATE_TEST_SUITE_P(
    PipeExtended, DialectCodes,
    ::testing::Values(DialectCase{kE, "|23A", "A", 0, 0x77}, DialectCase{kE, "|24A", "A", 0, 0x87},
                      DialectCase{kE, "|31|12A", "A", 0, 0xFC}, DialectCase{kE, "|32A", "|32A"},
                      DialectCase{kE, "|UH,|BN,|SN,|ND,|TC", "Night Owl,Lantern,Op,3,4321"},
                      DialectCase{kE, "%UH 100%UH %UHx", "Night Owl 100%UH %UHx"},
                      DialectCase{kE, "%UH12. %ND3. %CR4x", "Night Owl   . 3  . %CR4x"},
                      DialectCase{kE, "A %VM1 B %ET12. %CR4 %XY", "A  B . %CR4 %XY"},
                      DialectCase{kE, "|XYZ", "|XYZ"}, DialectCase{kE, "|[X10X", "         X"},
                      DialectCase{kE, "A|CRB", "A", 0, -1, 2, 2, "B"},
                      DialectCase{kE, "AB|[X01|[C03|[D01X", "ABX"},
                      DialectCase{kE, "|[Y03|[A01|[B00X", "", 0, -1, 2, 2, "X"},
                      DialectCase{kE, "AB|CLC|PI", "C|"}, DialectCase{kE, "|DEx", "x"}));

}  // namespace
}  // namespace tincta

namespace tincta {
namespace {

// A pause of another board's dialect is this viewer's pause prompt: it waits for a key
// and is erased as @9's is; unwatched output never pauses.
TEST(DialectPauses, AreThisViewersPausePromptOnATerminalAndNothingElsewhere) {
  const struct {
    Dialect dialect;
    const char* input;
  } pauses[] = {{Dialect::kCtrlA, "ab\x01Pcd"},     {Dialect::kPcboard, "ab@MORE@cd"},
                {Dialect::kPcboard, "ab@PAUSE@cd"}, {Dialect::kPcboard, "ab@WAIT@cd"},
                {Dialect::kHeart, "ab|@!cd"},       {Dialect::kPipeExtended, "ab|PAcd"},
                {Dialect::kCtrlA, "ab@PAUSE@cd"}};
  for (const auto& [dialect, input] : pauses) {
    SCOPED_TRACE(input);
    for (const OutputMode output : {OutputMode::kTerminal, OutputMode::kPicture}) {
      ViewerRig rig;
      rig.state.output = output;
      rig.state.dialect = dialect;
      rig.state.values.MPAUSE = "Press";
      rig.backend.push_keys("k");
      render_dialect_piece(rig.state, rig.console, input, true);
      EXPECT_EQ(rig.row(0), "abcd");
      EXPECT_EQ(rig.backend.keys_left(), output == OutputMode::kTerminal ? 0u : 1u);
    }
  }
}

}  // namespace
}  // namespace tincta
