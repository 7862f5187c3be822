/*
 * Holds the wording and the grading of the checker's rules in one constant table and builds the
 * messages shown to the user from it. A rule's enumerator is its index in the table, which a
 * compile-time check enforces, so finding a row takes no search; only the lookup by name scans. A
 * message is a template whose "{}" holes are filled from left to right with details that the
 * caller has already turned into text. The helpers at the end make those details: counts with
 * commas, names of single bytes and quoted runs of bytes.
 */
#include "check/rules.h"

#include <array>
#include <cstdio>

namespace tincta {
namespace {

constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kNote = Severity::kNote;
constexpr RuleScope kOwnCode = RuleScope::kOwnCode;
constexpr RuleScope kLayout = RuleScope::kLayout;
constexpr RuleScope kEscape = RuleScope::kEscape;
constexpr RuleScope kFile = RuleScope::kFile;
constexpr RuleScope kSauce = RuleScope::kSauce;
// Marks a row that has no gathered wording: its findings are reported one by one.
constexpr std::string_view kSaidEach{};

// The rows stand in the order of the Rule enumerators, and a new rule needs its row at the
// matching place. The order of the holes in a text is a contract with the code that reports the
// rule: rewording that swaps two holes swaps the details shown, and nothing at compile time
// notices. A gathered text with two holes takes the byte's name first and the count second; one
// with a single hole takes the count.
constexpr std::array<RuleRow, kRuleCount> kRules{{
    {Rule::kStrayPipe, "stray-pipe", kError, kOwnCode,
     "'|' followed by {} starts no code: the viewer shows neither",
     "{} is used as a glyph: the viewer shows neither it nor the character after it "
     "({} in this file)"},
    {Rule::kUnknownPipe, "unknown-pipe", kError, kOwnCode,
     "{} is no colour code: the viewer shows none of its three characters", kSaidEach},
    {Rule::kStrayCaret, "stray-caret", kError, kOwnCode,
     "{} followed by {} is no colour code: the viewer shows neither",
     "{} is used as a glyph: the viewer shows neither it nor the character after it "
     "({} in this file)"},
    {Rule::kCutCode, "cut-code", kError, kOwnCode,
     "{} {} is a code cut off: the viewer shows nothing of it",
     "{} is used as a glyph at a line's end or before an ESC: the viewer shows nothing of it "
     "({} in this file)"},
    {Rule::kUnknownMci, "unknown-mci", kError, kOwnCode,
     "'@' followed by {} is no MCI code: the viewer shows neither",
     "{} is used as a glyph: the viewer shows neither it nor the character after it "
     "({} in this file)"},
    {Rule::kMciWidth, "mci-width", kWarning, kOwnCode,
     "{} shows {} ({} for 2): what follows on the row moves {} {}", kSaidEach},
    {Rule::kWideLine, "wide-line", kWarning, kLayout,
     "the line is {} columns wide once expanded: the viewer wraps it at column 80", kSaidEach},
    {Rule::kLineOf80, "line-of-80", kWarning, kLayout,
     "the row ends in column 80: the console wraps there and the line end leaves a blank row",
     "rows end in column 80: the console wraps there and each line end leaves a blank row ({} "
     "in this file)"},
    {Rule::kLongLine, "long-line", kError, kLayout,
     "the line holds {} characters: the viewer shows the first 255 and skips the rest", kSaidEach},
    {Rule::kEscapeGlyph, "escape-glyph", kNote, kEscape,
     "the file holds escape sequences: without --ansi the viewer shows each ESC as a glyph, "
     "an arrow; the file is checked as --ansi shows it",
     kSaidEach},
    {Rule::kBadEscape, "bad-escape", kWarning, kEscape,
     "malformed escape sequence ({}): the viewer drops it", kSaidEach},
    {Rule::kUnknownEscape, "unknown-escape", kNote, kEscape,
     "escape sequence {} is none the viewer knows: it does nothing", kSaidEach},
    {Rule::kStrayEscape, "stray-escape", kError, kEscape,
     "ESC followed by {} starts no escape sequence: the viewer shows the ESC as an arrow",
     "ESC followed by {} starts no escape sequence: the viewer shows each ESC as an arrow ({} "
     "in this file)"},
    {Rule::kLfLineEnds, "lf-line-ends", kNote, kLayout,
     "the lines end in LF alone: the viewer reads them line by line (no CR in the first 64 KB), "
     "DOS software as one long line",
     kSaidEach},
    {Rule::kLoneLf, "lone-lf", kWarning, kLayout,
     "a LF without CR: the viewer moves down a row without going back to column 1", kSaidEach},
    {Rule::kNoFinalLineEnd, "no-final-line-end", kNote, kLayout,
     "the last line has no line end: the viewer ends it as if it had one", kSaidEach},
    {Rule::kAfterCtrlZ, "after-ctrl-z", kNote, kFile,
     "Ctrl-Z ends the file here: the viewer never shows the {} after it", kSaidEach},
    {Rule::kForeignCode, "foreign-code", kWarning, kFile,
     "{} {} of another board: {} here ({} in this file)", kSaidEach},
    {Rule::kNotDisplayFile, "not-display-file", kNote, kFile,
     "not a display file ({}): passed over", kSaidEach},
    {Rule::kSauceSize, "sauce-size", kNote, kSauce,
     "the SAUCE record gives the data's size as {} bytes, but {} come before it", kSaidEach},
    {Rule::kSauceWidth, "sauce-width", kNote, kSauce,
     "the SAUCE record gives the width as {} columns, but a line is {} wide", kSaidEach},
    {Rule::kDialectCode, "dialect-code", kError, kOwnCode,
     "{} is none of the {}: the viewer shows {}",
     "{} starts codes that are none of the dialect's: the viewer shows each as text, or "
     "nothing of one that starts with a control code ({} in this file)"},
    {Rule::kOtherDialect, "other-dialect", kNote, kFile,
     "the file is written in {}: Tincta --dialect {} shows it as its board does, and it is "
     "checked as that shows it",
     kSaidEach},
    {Rule::kMciInWord, "mci-in-word", kError, kOwnCode,
     "{} inside the word {} is an MCI code: the viewer shows {}", kSaidEach},
    {Rule::kMciTypo, "mci-typo", kWarning, kOwnCode,
     "{} is no code of this board: {} shows {} and the {} after it stays, {}", kSaidEach},
    {Rule::kColour256, "colour-256", kNote, kEscape,
     "{} asks for a colour the screen has not: the viewer shows the nearest of its {}",
     "{} sequences ask for colours the screen has not: the viewer shows the nearest of its "
     "own ({} in this file)"},
    {Rule::kNulByte, "nul-byte", kWarning, kFile,
     "a NUL byte in the text: the viewer shows it as a blank",
     "{} bytes in the text: the viewer shows each as a blank ({} in this file)"},
    {Rule::kCtrlZInText, "ctrl-z-in-text", kWarning, kFile,
     "Ctrl-Z ends the file here: the viewer never shows the {} of text and codes after it",
     kSaidEach},
    // A file of a binary art format (formats/), at the byte where it goes wrong.
    {Rule::kArtHeader, "art-header", kError, kFile, "{}: {}: the viewer shows what it can",
     kSaidEach},
    {Rule::kArtCut, "art-cut", kError, kFile, "{}: {}: the viewer shows what is there", kSaidEach},
    {Rule::kArtSize, "art-size", kWarning, kFile, "{}: {}", kSaidEach},
    {Rule::kArtRun, "art-run", kError, kFile, "{}: {}: the viewer cuts it there", kSaidEach},
}};

// Evaluated by the compiler, so a row out of place stops the build instead of letting rule_row
// hand out another rule's severity and text.
constexpr bool rules_in_order() {
  for (std::size_t i = 0; i < kRules.size(); ++i)
    if (static_cast<std::size_t>(kRules[i].rule) != i) return false;
  return true;
}
static_assert(rules_in_order());

// Indexed by the byte's value, 0 to 31, so the places must not shift; byte_name tests the range
// before it reads here.
constexpr std::string_view kControlNames[32] = {
    "NUL",    "Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D",  "Ctrl-E", "Ctrl-F", "Ctrl-G",
    "Ctrl-H", "Ctrl-I", "LF",     "Ctrl-K", "Ctrl-L",  "CR",     "Ctrl-N", "Ctrl-O",
    "Ctrl-P", "Ctrl-Q", "Ctrl-R", "Ctrl-S", "Ctrl-T",  "Ctrl-U", "Ctrl-V", "Ctrl-W",
    "Ctrl-X", "Ctrl-Y", "Ctrl-Z", "ESC",    "Ctrl-\\", "Ctrl-]", "Ctrl-^", "Ctrl-_",
};

// Two upper-case digits with a leading zero, so 10 gives "0A".
std::string hex_byte(std::uint8_t byte) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", byte);
  return buf;
}

}  // namespace

// The span views the table itself, which lasts as long as the program, so a caller may keep it.
std::span<const RuleRow> check_rules() {
  return kRules;
}

// The index is not checked here: the argument must be a real enumerator, below kRuleCount.
const RuleRow& rule_row(Rule rule) {
  return kRules[static_cast<std::size_t>(rule)];
}

// The name must match exactly, case included; the empty optional tells the caller that no rule has
// it.
std::optional<Rule> rule_named(std::string_view name) {
  for (const RuleRow& row : kRules)
    if (row.name == name) return row.rule;
  return std::nullopt;
}

std::string_view severity_name(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  // Reached only by a value outside the three enumerators. The switch has no default, which lets a
  // compiler warn when a new severity is not handled.
  return "note";
}

namespace {

// Puts the details into the holes in order. The search runs over the template and not over the
// output, so a detail that itself contains "{}", as text from a checked file may, is copied as it
// is and not taken for a hole.
std::string filled(std::string_view message, std::initializer_list<std::string_view> details) {
  std::size_t size = message.size();
  // An upper bound, since the two characters of each filled hole are counted too; it spares the
  // string from growing.
  for (const std::string_view detail : details) size += detail.size();
  std::string out;
  out.reserve(size);
  std::size_t from = 0;
  for (const std::string_view detail : details) {
    const std::size_t hole = message.find("{}", from);
    // Details beyond the last hole are dropped. With too few details, the remaining holes stay in
    // the message as "{}".
    if (hole == std::string_view::npos) break;
    out.append(message.substr(from, hole - from)).append(detail);
    from = hole + 2;
  }
  out.append(message.substr(from));
  return out;
}

}  // namespace

std::string rule_message(Rule rule, std::initializer_list<std::string_view> details) {
  return filled(rule_row(rule).message, details);
}

// For kNulByte with byte 0 and a count of 1200, the two holes become "NUL" and "1,200". For
// kLineOf80, whose text has one hole, the byte is ignored.
std::string gathered_message(Rule rule, std::uint8_t glyph, std::uint64_t count) {
  const std::string_view message = rule_row(rule).gathered;
  // A message of one hole gathers the rule's findings whatever their byte.
  if (message.find("{}") == message.rfind("{}")) return filled(message, {grouped(count)});
  // The views point into temporary strings, which live until the end of this full expression,
  // after filled has copied them.
  return filled(message, {byte_name(glyph), grouped(count)});
}

std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an insertion never moves the places still to come: 1234567 becomes
  // 1234,567 with at = 7, then 1,234,567 with at = 4, and at = 1 ends the loop. Numbers of up to
  // three digits pass unchanged.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string byte_name(std::uint8_t byte) {
  if (byte == ' ') return "a blank";
  if (byte < 32) return std::string(kControlNames[byte]);
  if (byte == 127) return "DEL";
  if (byte > 127) return "byte 0x" + hex_byte(byte);
  // What is left is 33 to 126, the printable characters; the braces build a string of exactly
  // three characters.
  return std::string{'\'', static_cast<char>(byte), '\''};
}

std::string quoted(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '\'';
  for (const char c : bytes) {
    // Plain char may be signed, which would make bytes from 128 up negative; the cast gives the
    // real value for the test and for the hex digits.
    const auto b = static_cast<std::uint8_t>(c);
    // The backslash is escaped as well, so that a "\x" in the result always begins an escape. The
    // bytes 'A', ESC and '\' come out as 'A\x1B\x5C'.
    if (b >= 32 && b < 127 && b != '\\') {
      out += c;
    } else {
      out += "\\x" + hex_byte(b);
    }
  }
  out += '\'';
  return out;
}

}  // namespace tincta
