// The keyboard: ReadKey, Ctrl-Break at a write and at a key read, Delay, line input with
// its editing keys, number and character input, and the run-time error report.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/console/console_fixture.h"

namespace tincta {
namespace {

using testing::exit_code_of;
using testing::HeadlessConsole;

// The keys come back one byte per call, so an extended key takes two calls: 0 first, then its scan
// code, 72 for Up and 67 for F9. A queued byte 3 is handed over as code 3 and doesn't end the
// program.
TEST(ReadKey, ReturnsCodesAsQueuedWithExtendedKeysAsZeroThenScanCode) {
  HeadlessConsole h;
  // The explicit length keeps the NUL bytes; built from a plain C string, the text would stop
  // after the a.
  h.backend.push_keys(std::string("a\0H\x03\0\x43", 6));  // a, Up, Ctrl-C, F9
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(h.console.ReadKey());
  EXPECT_EQ(got, (std::vector<int>{'a', 0, 72, 3, 0, 67}));
}

TEST(ReadKey, ShowsTheScreenBeforeWaiting) {
  HeadlessConsole h;
  h.backend.push_keys("k");
  const int before = h.backend.presents();
  h.console.ReadKey();
  EXPECT_EQ(h.backend.presents(), before + 1);
}

TEST(CtrlBreak, AtAWriteEndsWith255AfterShowingCaretC) {
  HeadlessConsole h;
  h.console.write("page text");
  h.backend.push_keys("typed ahead");
  // This break is due at once, ahead of the typed keys, whereas push_break queues one behind the
  // keys pushed before it.
  h.backend.press_break_now();
  EXPECT_EQ(exit_code_of([&] { h.console.write(" more"); }), 255);
  EXPECT_EQ(h.row(0), "page text^C");
  EXPECT_EQ(h.console.screen().cursor, (Point{0, 1}));
  // Ending on a break throws away what was typed ahead.
  EXPECT_EQ(h.backend.keys_left(), 0u);
  EXPECT_GE(h.backend.presents(), 1);
}

TEST(CtrlBreak, AtAKeyReadEndsWith255AfterTheKeysBeforeIt) {
  HeadlessConsole h;
  h.backend.push_keys("y");
  h.backend.push_break();
  h.backend.push_keys("n");
  h.console.write("Continue? ");  // the break is not yet due: a key comes first
  EXPECT_EQ(h.console.ReadKey(), 'y');
  // With y taken, the break stands at the head of the queue, so this read ends the program. The n
  // behind it is dropped, which is why no keys are left.
  EXPECT_EQ(exit_code_of([&] { h.console.ReadKey(); }), 255);
  EXPECT_EQ(h.row(0), "Continue? ^C");
  EXPECT_EQ(h.backend.keys_left(), 0u);
}

TEST(CtrlBreak, EndOfInputAtAKeyReadActsAsCtrlBreak) {
  HeadlessConsole h;
  EXPECT_EQ(exit_code_of([&] { h.console.ReadKey(); }), 255);
  EXPECT_EQ(h.row(0), "^C");
}

// A back end whose read_key reports a break without announcing it beforehand (a signal
// arriving while the read blocks).
struct BreakDuringReadBackend : HeadlessBackend {
  // Both overrides are needed. With break_pending false, a check made before the read finds
  // nothing, so only the kind returned by read_key can end the program.
  KeyInput read_key() override { return KeyInput{KeyInput::Kind::Break, 0}; }
  bool break_pending() override { return false; }
};

TEST(CtrlBreak, ABreakReportedByTheKeyReadItselfEndsWith255) {
  BreakDuringReadBackend backend;
  Console console(backend);
  EXPECT_EQ(exit_code_of([&] { console.ReadKey(); }), 255);
  EXPECT_EQ(row_trimmed(console.screen(), 0), "^C");
}

TEST(CtrlBreak, AlsoEndsAScreenPaintAndAnEditedLine) {
  HeadlessConsole paint;
  paint.backend.press_break_now();
  EXPECT_EQ(exit_code_of([&] { paint.console.paint_screen(std::vector<std::uint8_t>(4000)); }),
            255);

  HeadlessConsole line;
  // Once c has been taken, the break is next in the queue, so the write that would echo c ends the
  // program. While a and b were echoed, a key still stood before the break.
  line.backend.push_keys("abc");
  line.backend.push_break();
  EXPECT_EQ(exit_code_of([&] { line.console.read_line(80); }), 255);
  // Everything queued counts as typed already: the break is due before c is echoed.
  EXPECT_EQ(line.row(0), "ab^C");
}

TEST(Delay, ShowsTheScreenThenLetsTheBackEndWait) {
  HeadlessConsole h;
  h.console.Delay(500);
  h.console.Delay(20);
  EXPECT_EQ(h.backend.delays(), 2);
  EXPECT_EQ(h.backend.delay_ms_total(), 520);
  EXPECT_EQ(h.backend.presents(), 2);
  EXPECT_EQ(h.backend.log().back(), "delay 20");
}

TEST(HeadlessLog, KeepsOnlyTheLatestEvents) {
  HeadlessConsole h;
  for (int i = 0; i < 1000; ++i) h.console.Delay(i);
  EXPECT_LE(h.backend.log().size(), 64u);
  EXPECT_EQ(h.backend.log().back(), "delay 999");
  // The total is 0 + 1 + ... + 999 = 499500, which shows that the sums go on counting after old
  // log entries are dropped.
  EXPECT_EQ(h.backend.delay_ms_total(), 999L * 1000 / 2);
}

struct LineCase {
  const char* name;
  std::string previous;  // a line entered before, "" for none
  std::string keys;
  std::string result;
};

// Recall copies from the previous line at the position where the new one stands. With "hello"
// before and "ab" typed, Ctrl-D adds the character at index 2, giving "abl", and Ctrl-F adds all
// from there, giving "abllo". Escape takes the position back to 0 but keeps the previous line, so
// Ctrl-F can still bring back all of "hello".
TEST(LineInput, EditingKeys) {
  const std::string f1("\0;", 2);
  const std::string up("\0H", 2);
  const LineCase cases[] = {
      {"plain", "", "abc\r", "abc"},
      {"backspace", "", "abc\b\bd\r", "ad"},
      {"Ctrl-S", "", "abc\x13\r", "ab"},
      {"backspace on empty", "", "\b\x13x\r", "x"},
      {"Escape", "", "abc\x1bxy\r", "xy"},
      {"Ctrl-A", "",
       "abc\x01"
       "d\r",
       "d"},
      {"other controls ignored", "",
       "a\x03\x02\x07\x0a\x1c\x7f"
       "b\r",
       "a\x7f"
       "b"},
      {"extended keys ignored, both codes", "", "a" + f1 + "b" + up + "c\r", "abc"},
      {"empty", "", "\r", ""},
      {"high bytes kept", "", "\x84\xe1\r", "\x84\xe1"},
      {"Ctrl-D with no previous line", "", "\x04\x06x\r", "x"},
      {"Ctrl-D recalls one character", "hello", "\x04\x04\r", "he"},
      {"Ctrl-D at the current position", "hello", "ab\x04\r", "abl"},
      {"Ctrl-F recalls the rest", "hello", "\x06\r", "hello"},
      {"Ctrl-F from the current position", "hello", "ab\x06\r", "abllo"},
      {"Ctrl-D then Ctrl-F", "hello", "\x04\x06\r", "hello"},
      {"recall past the previous line's end", "hi", "abc\x04\x06\r", "abc"},
      {"recall after erasing", "hello", "xyz\x1b\x06\r", "hello"},
  };
  for (const LineCase& c : cases) {
    HeadlessConsole h;
    // The previous line goes in through read_line itself, as that is what fills the recall. With
    // none given, the console has not read a line at all.
    if (!c.previous.empty()) {
      h.backend.push_keys(c.previous + "\r");
      ASSERT_EQ(h.console.read_line(255), c.previous);
    }
    h.backend.push_keys(c.keys);
    EXPECT_EQ(h.console.read_line(255), c.result) << c.name;
    EXPECT_EQ(h.backend.keys_left(), 0u) << c.name;
  }
}

TEST(LineInput, EchoesTypingAndErasesWhatIsRemoved) {
  HeadlessConsole h;
  h.console.write("Name: ");
  // x is erased to give "Bobby", then Escape wipes the line before Ann is typed. The literal is
  // split because A is a hex digit and would otherwise join the \x1b escape.
  h.backend.push_keys(
      "Bobx\bby\x1b"
      "Ann\r");
  EXPECT_EQ(h.console.read_line(30), "Ann");
  // The trimmed row also shows that the end of the longer "Bobby" was blanked, not left behind
  // Ann.
  EXPECT_EQ(h.row(0), "Name: Ann");
  EXPECT_EQ(h.console.screen().cursor, (Point{0, 1}));  // Enter wrote a line end
}

TEST(LineInput, TakesAtMost126CharactersThenCutsToTheCapacity) {
  const std::string typed(130, 'x');
  {
    HeadlessConsole h;
    h.backend.push_keys(typed + "\r");
    EXPECT_EQ(h.console.read_line(255), std::string(126, 'x'));
  }
  {
    HeadlessConsole h;
    // Characters past the 126th are dropped as they are typed, not held back: two backspaces lead
    // from 126 to 124, and y makes 125. Had all 130 been kept, 128 would remain before the y.
    h.backend.push_keys(typed + "\b\by\r");
    EXPECT_EQ(h.console.read_line(255), std::string(124, 'x') + "y");
  }
  {
    HeadlessConsole h;
    h.backend.push_keys("abcdefghijkl\r\x06\r");
    EXPECT_EQ(h.console.read_line(5), "abcde");
    // What was typed is remembered whole, not the cut result.
    EXPECT_EQ(h.console.read_line(255), "abcdefghijkl");
  }
  {
    HeadlessConsole h;
    // After 100 q the recall starts at index 100 of the remembered line and adds its last 26 p,
    // which fills the line to exactly 126.
    h.backend.push_keys(std::string(126, 'p') + "\r" + std::string(100, 'q') + "\x06\r");
    h.console.read_line(255);
    EXPECT_EQ(h.console.read_line(255), std::string(100, 'q') + std::string(26, 'p'));
  }
}

// Blank lines are passed over until a word is found, and the whole word must be a number: "12a"
// gives none, not 12. The two ends of the 64-bit range are read exactly, and one step beyond
// either gives no number instead of wrapping round.
TEST(NumberInput, ReadsTheFirstWordOfTheFirstNonBlankLine) {
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"12 34\r", 12},
      {"\r   \r-5\r", -5},
      {"  +7  \r", 7},
      {"007\r", 7},
      {"abc\r", std::nullopt},
      {"12a\r", std::nullopt},
      {"-\r", std::nullopt},
      {"1-2\r", std::nullopt},
      {"9223372036854775807\r", INT64_MAX},
      {"-9223372036854775808\r", INT64_MIN},
      {"9223372036854775808\r", std::nullopt},
      {"-9223372036854775809\r", std::nullopt},
      {"99999999999999999999999\r", std::nullopt},
  };
  for (const auto& [keys, expected] : cases) {
    HeadlessConsole h;
    h.backend.push_keys(keys);
    EXPECT_EQ(h.console.read_number(), expected) << keys;
  }
}

TEST(NumberInput, PassesOverTheRestOfTheLine) {
  HeadlessConsole h;
  h.backend.push_keys("12 34\r56\r");
  EXPECT_EQ(h.console.read_number(), 12);
  EXPECT_EQ(h.console.read_number(), 56);
}

TEST(NumberInput, AWordThatIsNotANumberGivesNoNumberAndPassesOverTheLine) {
  HeadlessConsole h;
  // The failed read must use up its whole line; if it left " 12" behind, the next call would give
  // 12 instead of 42.
  h.backend.push_keys("abc 12\r42\r");
  EXPECT_EQ(h.console.read_number(), std::nullopt);
  EXPECT_EQ(h.console.read_number(), 42);
}

TEST(CharInput, GivesTheFirstCharacterOr13ForAnEmptyLine) {
  HeadlessConsole h;
  // These are three lines: an empty one, "yes" and " n". The "es" is dropped with its line, and
  // the leading blank counts as a character, unlike in read_number.
  h.backend.push_keys("\ryes\r n\r");
  EXPECT_EQ(h.console.read_char(), 13);
  EXPECT_EQ(h.console.read_char(), 'y');
  EXPECT_EQ(h.console.read_char(), ' ');
}

// The backquote and the brace are the neighbours of a and z in the character table, so they catch
// a range that is one too wide. Bytes from 0x80 up stay as they are.
TEST(UpCase, ChangesOnlyTheLettersAToZ) {
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'m', 'M'},   {'A', 'A'},   {'`', '`'},
      {'{', '{'}, {'1', '1'}, {0x84, 0x84}, {0xA4, 0xA4}, {0, 0},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UpCase(in), out) << int(in);
}

}  // namespace
}  // namespace tincta
