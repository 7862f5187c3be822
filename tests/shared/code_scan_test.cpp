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

}  // namespace
}  // namespace tincta
