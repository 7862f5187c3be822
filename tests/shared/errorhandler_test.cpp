// The error reporter's nine messages, byte for byte, and how it ends or returns.
#include "shared/errorhandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "tests/support/exit_code.h"
#include "tests/support/headless.h"

namespace tincta {
namespace {

// Even messages that do not quote the problem text are given one, "ignored", so that a text
// leaking into them would break the comparison.
struct MessageCase {
  std::uint8_t e;
  std::string problem;
  std::vector<std::string> rows;  // from the cursor's row down, trailing blanks trimmed
  int bells;
};

class ErrorMessages : public testing::TestWithParam<MessageCase> {};

// Column 1 on the row after the last one shows that the final line was ended too, and the blank
// row below shows that nothing extra was written.
TEST_P(ErrorMessages, AreWrittenExactlyAndEachLineEnded) {
  const MessageCase& c = GetParam();
  HeadlessBackend backend;
  Console console(backend);
  ERRORHANDLER(console, c.e, c.problem, false, 1);
  for (std::size_t y = 0; y < c.rows.size(); ++y)
    EXPECT_EQ(row_trimmed(console.screen(), static_cast<int>(y)), c.rows[y])
        << "E=" << int{c.e} << " row " << y << "\n"
        << screen_dump(console.screen());
  EXPECT_EQ(row_trimmed(console.screen(), static_cast<int>(c.rows.size())), "");
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), static_cast<int>(c.rows.size()) + 1);
  EXPECT_EQ(backend.bells(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(
    AllNine, ErrorMessages,
    testing::Values(MessageCase{2, "TINCTA.CFG", {"File \"TINCTA.CFG\" Not Found"}, 3},
                    MessageCase{2, "", {"File \"\" Not Found"}, 3},
                    MessageCase{3, "C:\\QV", {"Path \"C:\\QV\" Not Found"}, 3},
                    MessageCase{4,
                                "ignored",
                                {"Too Many Files Open", "Please Change or Add a line in your",
                                 "CONFIG.SYS To read FILES = ## where # = 30 or greater"},
                                0},
                    MessageCase{5, "A.DAT", {"File Access Denied to \"A.DAT\""}, 0},
                    MessageCase{6, "ignored", {"6 \xB3Invalid file handle"}, 0},
                    MessageCase{15, "Q:", {"15 \xB3Invalid drive number \"Q:\""}, 0},
                    MessageCase{50, "ignored", {"No overlays found in .EXE file."}, 0},
                    MessageCase{152,
                                "ignored",
                                {"152 \xB3"
                                 "Drive not ready"},
                                0},
                    MessageCase{220,
                                "ignored",
                                {"", "Usage   : Tincta FILE.ASC", "Example : Tincta MENUCMD.ASC"},
                                0}));

// The size is asserted first so that the indexing is valid. Bells at entries 0 and 2 leave no room
// for the message ahead of the third one.
TEST(ErrorHandler, TheBellsComeFirst) {
  HeadlessBackend backend;
  Console console(backend);
  ERRORHANDLER(console, 3, "X", false, 1);
  ASSERT_GE(backend.log().size(), 3u);
  EXPECT_EQ(backend.log()[0], "bell");
  EXPECT_EQ(backend.log()[2], "bell");
}

// Several codes sit right beside handled ones, such as 14 and 16 around 15. Quitting is requested
// with code 9, yet an unknown error must return to the caller, so the quit flag counts only once a
// message was found.
TEST(ErrorHandler, UnknownCodesWriteNothingAndReturnEvenWhenAskedToQuit) {
  for (const int e : {0, 1, 7, 14, 16, 100, 221, 255}) {
    HeadlessBackend backend;
    Console console(backend);
    EXPECT_NO_THROW(ERRORHANDLER(console, static_cast<std::uint8_t>(e), "X", true, 9)) << e;
    EXPECT_EQ(row_trimmed(console.screen(), 0), "") << e;
    EXPECT_EQ(console.WhereX(), 1) << e;
    EXPECT_EQ(backend.bells(), 0) << e;
  }
}

// The exit code is the caller's and not the error number: the error is 2 throughout while 0, 1, 2
// and 255 come back. The console outlives the exit, so the message can still be read from its
// screen.
TEST(ErrorHandler, QuittingEndsTheProgramWithTheCallersCode) {
  for (const int quit : {0, 1, 2, 255}) {
    HeadlessBackend backend;
    Console console(backend);
    EXPECT_EQ(test_support::exit_code_of(
                  [&] { ERRORHANDLER(console, 2, "F", true, static_cast<std::uint8_t>(quit)); }),
              quit)
        << "DOQUIT set";
    EXPECT_EQ(row_trimmed(console.screen(), 0), "File \"F\" Not Found") << "message first";
  }
}

// The attribute changes after "abc" is written, and the cursor stays behind that text. The usage
// text's leading line end therefore moves it to row 1, where the new attribute must appear and
// remain in force.
TEST(ErrorHandler, WritesAtTheCursorInTheAttributeInForce) {
  HeadlessBackend backend;
  Console console(backend);
  console.write("abc");
  console.SetTextAttr(0x1E);
  ERRORHANDLER(console, 220, "", false, 1);
  EXPECT_EQ(row_trimmed(console.screen(), 0), "abc") << "the usage text starts a new line";
  EXPECT_EQ(row_trimmed(console.screen(), 1), "Usage   : Tincta FILE.ASC");
  EXPECT_EQ(console.screen().at(0, 1).attr, 0x1E);
  EXPECT_EQ(console.TextAttr(), 0x1E);
}

// The message is 23 + 255 + 1 = 279 characters, so it fills three rows of 80 and puts 39 on the
// fourth. Just the last row is trimmed; the full ones are joined as they stand.
TEST(ErrorHandler, ALongProblemIsWrittenWholeAndWraps) {
  HeadlessBackend backend;
  Console console(backend);
  const std::string problem(255, 'p');
  ERRORHANDLER(console, 5, problem, false, 1);
  const std::string all = row_text(console.screen(), 0) + row_text(console.screen(), 1) +
                          row_text(console.screen(), 2) + row_trimmed(console.screen(), 3);
  EXPECT_EQ(all, "File Access Denied to \"" + problem + "\"");
}

}  // namespace
}  // namespace tincta
