// The scan of the colour codes, in each dialect: what it hands on, and where it stops.
#include "shared/code_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace tincta {
namespace {

// Writes down what the scan hands on, one token a call.
struct Trace {
  std::string out;

  void add(std::size_t at, const std::string& what) {
    if (!out.empty()) out += ' ';
    out += std::to_string(at) + ":" + what;
  }
  void text(std::size_t at, std::string_view run) { add(at, "'" + std::string(run) + "'"); }
  void pipe(std::size_t at, int nn) { add(at, "pipe" + std::to_string(nn)); }
  void stray_pipe(std::size_t at) { add(at, "stray"); }
  void caret(std::size_t at, std::uint8_t ch) { add(at, "caret" + std::to_string(ch)); }
  void mci(std::size_t at, std::uint8_t ch) { add(at, "mci" + std::to_string(ch)); }
  void cut_by_escape(std::size_t at, std::size_t length) {
    add(at, "esc-cut" + std::to_string(length));
  }
  void code(std::size_t at, std::string_view code, CodeKind) {
    add(at, "<" + std::string(code) + ">");
  }
};

struct ScanCase {
  const char* name;
  const CodeDialect& dialect;
  std::string input;
  std::string trace;
  std::size_t returned;  // where a code cut off by the end starts
};

const ScanCase kScanCases[] = {
    {"text and codes in turn", kViewedLine, "a|07b^5c@Ad",
     "0:'a' 1:pipe7 4:'b' 5:caret53 7:'c' 8:mci65 10:'d'", 11},
    {"pipe tens then no digit", kViewedLine, "|1xY", "0:pipe-1 3:'Y'", 4},
    {"pipe with no tens digit", kViewedLine, "|3xY", "0:stray 2:'xY'", 4},
    {"a code takes an introducer", kViewedLine, "^|07", "0:caret124 2:'07'", 4},
    {"Ctrl-C is a caret", kViewedLine, "\x03\x05", "0:caret5", 2},
    {"introducer at the end", kViewedLine, "ab@", "0:'ab'", 2},
    {"pipe tens at the end", kViewedLine, "ab|2", "0:'ab'", 2},
    {"escapes inert: a code takes an ESC", kViewedLine, "^\x1b[m", "0:caret27 2:'[m'", 4},
    {"escapes acting: an ESC cuts a code", kViewedLineAnsi, "^\x1b[m|1\x1b",
     "0:esc-cut1 1:'\x1b[m' 4:esc-cut2 6:'\x1b'", 7},
    {"the pause prompt reads the same", kPausePrompt, "|16@9", "0:pipe16 3:mci57", 5},
    {"the writer: '@' and Ctrl-C are text", kCaretCodeWriter,
     "@A\x03"
     "5^5",
     "0:'@A\x03"
     "5' 4:caret53",
     6},
    {"the writer drops a cut code", kCaretCodeWriter, "x|0", "0:'x'", 1},
};

TEST(CodeScan, HandsOnEachCodeOfTheDialectAndStopsAtACutOne) {
  for (const ScanCase& c : kScanCases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    EXPECT_EQ(scan_codes(c.input, c.dialect, trace), c.returned);
    EXPECT_EQ(trace.out, c.trace);
  }
}

// A run of text ends at the first introducer wherever it stands against the blocks the
// run is sought in, and runs on to the end of the string when there is none.
TEST(CodeScan, EndsARunOfTextAtItsFirstIntroducerWhateverItsLength) {
  for (const CodeDialect* dialect : {&kViewedLine, &kCaretCodeWriter}) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t tail = 0; tail <= 20; tail += 5) {
        SCOPED_TRACE(testing::Message() << "run " << length << ", tail " << tail);
        const std::string run(length, 'x');
        const std::string after(tail, 'y');
        Trace trace;
        EXPECT_EQ(scan_codes(run + "^1" + after, *dialect, trace), length + 2 + tail);
        std::string expected = length == 0 ? "" : "0:'" + run + "' ";
        expected += std::to_string(length) + ":caret49";
        if (tail > 0) expected += " " + std::to_string(length + 2) + ":'" + after + "'";
        EXPECT_EQ(trace.out, expected);

        Trace plain;
        EXPECT_EQ(scan_codes(run + after, *dialect, plain), length + tail);
        EXPECT_EQ(plain.out, length + tail == 0 ? "" : "0:'" + run + after + "'");
      }
    }
  }
}

// Another board's dialect: how far each code goes, and whether the string's end cuts it
// off (a word left open is text where nothing follows the string).
struct DialectScanCase {
  const char* name;
  Dialect dialect;
  std::string input;
  bool final;
  std::string trace;
  std::size_t returned;
};

const DialectScanCase kDialectScanCases[] = {
    {"Ctrl-A and one character", Dialect::kCtrlA, "a\x01rb\x01", true, "0:'a' 1:<\x01r> 3:'b'", 4},
    {"a Ctrl-A code takes an ESC only where escapes are inert", Dialect::kCtrlA, "\x01\x1b", true,
     "0:<\x01\x1b>", 2},
    {"@X and two hex digits; a word between '@'s", Dialect::kPcboard, "@X1f@USER@x", true,
     "0:<@X1f> 4:<@USER@> 10:'x'", 11},
    {"a word's arguments after a ':'", Dialect::kPcboard, "@POS:20@@DELAY:5@", true,
     "0:<@POS:20@> 8:<@DELAY:5@>", 17},
    {"no code: an address, a lone '@', lower case", Dialect::kPcboard, "me@home @ @x1F", true,
     "0:'me@home @ @x1F'", 14},
    {"a word the end leaves open is text at the end", Dialect::kPcboard, "a @USER", true,
     "0:'a @USER'", 7},
    {"and cut off where more follows", Dialect::kPcboard, "a @USER", false, "0:'a '", 2},
    {"@X cut off after one digit", Dialect::kPcboard, "a@X1", false, "0:'a'", 1},
    {"Avatar: a command's arguments are any bytes", Dialect::kAvatar,
     std::string("\x16\x01\x0d\x19\x1a\x0a\x16\x08\x0d\x0a", 10), true,
     "0:<\x16\x01\x0d> 3:<\x19\x1a\x0a> 6:<\x16\x08\x0d\x0a>", 10},
    {"Avatar: a pattern repeat's length is in it", Dialect::kAvatar,
     "\x16\x19\x02"
     "ab\x03z",
     true,
     "0:<\x16\x19\x02"
     "ab\x03> 6:'z'",
     7},
    {"Avatar: a code cut off by the end", Dialect::kAvatar, "x\x16\x08\x01", true, "0:'x'", 1},
    {"Avatar: Ctrl-L alone", Dialect::kAvatar, "a\x0c", true, "0:'a' 1:<\x0c>", 2},
    {"heart: Ctrl-C, |# and |@ with one character, |NN", Dialect::kHeart,
     "\x03"
     "1|#2|@N|15|AB",
     true,
     "0:<\x03"
     "1> 2:<|#2> 5:<|@N> 8:<|15> 11:'|AB'",
     14},
    {"pipe-extended: two capitals, |[ moves, |NN", Dialect::kPipeExtended, "|CR|[X10|31|ab", true,
     "0:<|CR> 3:<|[X10> 8:<|31> 11:'|ab'", 14},
    {"pipe-extended: '%' and two capitals standing alone", Dialect::kPipeExtended,
     "%UH 5%UH %UHX %CL", true, "0:<%UH> 3:' 5%UH %UHX ' 14:<%CL>", 17},
    {"pipe-extended: '%' right after an escape sequence, and with a width", Dialect::kPipeExtended,
     "\x1b[0m%ND x%ND %TL5", true, "0:'\x1b[0m' 4:<%ND> 7:' x%ND ' 13:<%TL5>", 17},
    {"formatted words: a width after '-' or '|'", Dialect::kPcboard, "@DATE-L14@@SINCE|L9@", true,
     "0:<@DATE-L14@> 10:<@SINCE|L9@>", 20},
    {"pipe-extended: a '|' at the end is cut off where more follows", Dialect::kPipeExtended, "ab|",
     false, "0:'ab'", 2},
};

TEST(CodeScan, FindsHowFarEachCodeOfAnotherBoardGoes) {
  for (const DialectScanCase& c : kDialectScanCases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    EXPECT_EQ(scan_codes(c.input, dialect_row(c.dialect).codes, trace, c.final), c.returned);
    EXPECT_EQ(trace.out, c.trace);
  }
}

TEST(CodeScan, EachDialectIsARowNamedAsTheOptionTakesIt) {
  for (const DialectRow& row : kDialects) {
    EXPECT_EQ(&dialect_row(row.id), &row);
    EXPECT_EQ(row.codes.family, row.id);
    if (!row.name.empty()) {
      EXPECT_EQ(find_dialect(row.name), &row);
    }
  }
  EXPECT_EQ(find_dialect("auto"), nullptr);
  EXPECT_EQ(find_dialect(""), nullptr);
}

}  // namespace
}  // namespace tincta
