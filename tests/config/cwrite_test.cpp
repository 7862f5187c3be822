// CWRITE: caret and pipe colour codes, everything else shown as it stands.
#include "config/cwrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/headless.h"

namespace tincta {
namespace {

class CwriteTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Console console{backend};
  std::string row(int y) { return row_trimmed(console.screen(), y); }
  std::uint8_t attr(int x, int y) { return console.screen().at(x, y).attr; }
};

struct CodeCase {
  const char* name;
  std::string input;
  std::uint8_t start_attr;
  std::string shown;                // row 1, trailing blanks removed
  std::vector<std::uint8_t> attrs;  // of each character shown
  std::uint8_t end_attr;
};

const CodeCase kCodeCases[] = {
    {"caret 5 is yellow on black", "^5Hello", 0x17, "Hello", {0x0E, 0x0E, 0x0E, 0x0E, 0x0E}, 0x0E},
    {"caret 6 is white on blue", "^6X", 0x07, "X", {0x1F}, 0x1F},
    {"caret 8 blinks light red", "^8X", 0x07, "X", {0x8C}, 0x8C},
    {"a later pipe colour stops the blink", "^8A|14B", 0x07, "AB", {0x8C, 0x0E}, 0x0E},
    {"caret letter and control code show nothing", "^A^\x01X", 0x17, "X", {0x17}, 0x17},
    {"at sign and code 3 are plain characters", "@A\x03", 0x07, "@A\x03", {7, 7, 7}, 0x07},
    {"pipe 07 keeps the background", "|07Hi", 0x1E, "Hi", {0x17, 0x17}, 0x17},
    {"pipe 15 is white", "|15X", 0x07, "X", {0x0F}, 0x0F},
    {"pipe 16 is a blue background", "|16X", 0x07, "X", {0x17}, 0x17},
    {"pipe 22 is a light grey background", "|22X", 0x04, "X", {0x74}, 0x74},
    {"pipe 23 uses up three and changes nothing", "|23X", 0x07, "X", {0x07}, 0x07},
    {"pipe 1x uses up three and changes nothing", "|1xY", 0x07, "Y", {0x07}, 0x07},
    {"two pipes use up two and show nothing", "||X", 0x07, "X", {0x07}, 0x07},
    {"pipe and a letter use up two", "|AX", 0x07, "X", {0x07}, 0x07},
    {"pipe 3 and a letter use up two", "|3xY", 0x07, "xY", {7, 7}, 0x07},
    {"pipe 2 and a letter use up three", "|2xY", 0x07, "Y", {7}, 0x07},
    {"pipe 29 changes nothing", "|29X", 0x07, "X", {7}, 0x07},
    {"pipe 0 and a dash change nothing", "|0-X", 0x07, "X", {7}, 0x07},
    {"pipe and code 3 use up two", "|\x03X", 0x07, "X", {7}, 0x07},
    {"a pipe code takes a caret with it", "|1^5X", 0x07, "5X", {7, 7}, 0x07},
    {"a caret takes a pipe with it", "^|07X", 0x07, "07X", {7, 7, 7}, 0x07},
    {"a caret takes a caret with it", "^^5X", 0x07, "5X", {7, 7}, 0x07},
    {"a background code keeps the blink", "^8|16X", 0x07, "X", {0x9C}, 0x9C},
    {"code 3 and a digit are plain characters",
     "\x03"
     "5X",
     0x07,
     "\x03"
     "5X",
     {7, 7, 7},
     0x07},
    {"the escape byte is a glyph", "\x1b[1mX", 0x07, "\x1b[1mX", {7, 7, 7, 7, 7}, 0x07},
    {"a caret at the end is dropped", "AB^", 0x07, "AB", {7, 7}, 0x07},
    {"a lone caret does nothing", "^", 0x17, "", {}, 0x17},
    {"a lone pipe does nothing", "|", 0x17, "", {}, 0x17},
    {"pipe 2 at the end is dropped", "|2", 0x17, "", {}, 0x17},
    {"a pipe at the end is dropped", "AB|", 0x07, "AB", {7, 7}, 0x07},
    {"pipe 1 at the end is dropped", "AB|1", 0x07, "AB", {7, 7}, 0x07},
    {"a code alone changes the colour only", "^0", 0x17, "", {}, 0x0F},
    {"the empty string does nothing", "", 0x17, "", {}, 0x17},
};

TEST_F(CwriteTest, ColourCodesChangeTheColourAndShowNothing) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.name);
    console.SetTextAttr(c.start_attr);
    console.ClrScr();
    CWRITE(console, c.input);
    EXPECT_EQ(row(0), c.shown);
    for (std::size_t i = 0; i < c.attrs.size(); ++i)
      EXPECT_EQ(attr(static_cast<int>(i), 0), c.attrs[i]) << "cell " << i;
    EXPECT_EQ(console.TextAttr(), c.end_attr);
    EXPECT_EQ(console.WhereX(), static_cast<int>(c.shown.size()) + 1);
  }
}

TEST_F(CwriteTest, LineFeedThenCarriageReturnStartsTheNextRow) {
  CWRITE(console, "one\n\rtwo\n\r");
  CWRITE(console, "three");
  EXPECT_EQ(row(0), "one");
  EXPECT_EQ(row(1), "two");
  EXPECT_EQ(row(2), "three");
}

// A value that ends in an unfinished code, joined before the line end, takes the line
// feed with it: the next string is written over the same row.
TEST_F(CwriteTest, AValueEndingInACodeSwallowsTheLineFeed) {
  for (const std::string ending : {"^", "|", "|0", "|1", "|2"}) {
    SCOPED_TRACE(ending);
    console.ClrScr();
    CWRITE(console, "Name" + ending + "\n\r");
    CWRITE(console, "Ne");
    EXPECT_EQ(row(0), "Neme");
    EXPECT_EQ(row(1), "");
  }
}

}  // namespace
}  // namespace tincta
