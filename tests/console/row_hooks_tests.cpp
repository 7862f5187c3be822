// The console tells a back end that keeps rows (a picture) of every row scrolling out of
// the window and of every clear of the window, before the cells change; other back ends
// are never told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/headless.h"

namespace tincta {
namespace {

// A headless back end that notes each row it is told of, as the text of the part that
// leaves, and each clear, with the window's corners and the screen's top row then.
class RowNotingBackend : public HeadlessBackend, public RowKeeper {
 public:
  explicit RowNotingBackend(bool keeps) : keeps_(keeps) {}
  RowKeeper* row_keeper() override { return keeps_ ? this : nullptr; }
  void row_leaving(const Cell* cells, int left, int right) override {
    std::string text;
    for (int x = left; x <= right; ++x) text += static_cast<char>(cells[x].ch);
    events.push_back("row " + std::to_string(left) + "-" + std::to_string(right) + " [" + text +
                     "]");
  }
  void window_clearing(const Screen& screen, Point min, Point max) override {
    events.push_back("clear " + std::to_string(min.x) + "," + std::to_string(min.y) + " " +
                     std::to_string(max.x) + "," + std::to_string(max.y) + " top [" +
                     row_trimmed(screen, min.y) + "]");
  }
  std::vector<std::string> events;

 private:
  bool keeps_;
};

TEST(ConsoleRowHooks, TellsEachRowScrollingOutOfTheWindowBeforeItGoes) {
  RowNotingBackend backend(true);
  Console console(backend);
  console.Window(1, 1, 80, 3);
  console.write("one\r\ntwo\r\nthree\r\n");  // the third line end scrolls "one" out
  console.write(std::string(80, 'w'));       // fills the last row; wrapping scrolls "two" out
  console.write("\nx");                      // a line feed alone scrolls too
  const std::vector<std::string> want = {
      "row 0-79 [one" + std::string(77, ' ') + "]",
      "row 0-79 [two" + std::string(77, ' ') + "]",
      "row 0-79 [three" + std::string(75, ' ') + "]",
  };
  EXPECT_EQ(backend.events, want);
  EXPECT_EQ(row_trimmed(console.screen(), 0), std::string(80, 'w'));
}

TEST(ConsoleRowHooks, ANarrowWindowGivesItsColumnsAndAClearGivesTheCellsBeforeBlanking) {
  RowNotingBackend backend(true);
  Console console(backend);
  console.Window(11, 3, 20, 4);
  console.write("abc\r\ndef\r\n");
  console.ClrScr();
  const std::vector<std::string> want = {
      "row 10-19 [abc       ]",
      "clear 10,2 19,3 top [          def]",
  };
  EXPECT_EQ(backend.events, want);
}

TEST(ConsoleRowHooks, NothingIsToldWhereTheBackEndKeepsNoRows) {
  RowNotingBackend backend(false);
  Console console(backend);
  console.Window(1, 1, 80, 2);
  console.write("a\r\nb\r\nc\r\n");
  console.ClrScr();
  EXPECT_TRUE(backend.events.empty());
}

}  // namespace
}  // namespace tincta
