// The rules of `Tincta --check`, in one table: each has a name, printed with every
// problem it finds, a severity, and a message that says what the viewer will do. A
// message is a template whose {} are filled in order with the problem's details.
//
// The severities, as compilers have them: an error certainly shows wrongly, a warning
// likely does, a note is worth knowing but shows as the file intends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tincta {

enum class Rule : std::uint8_t {
  kStrayPipe,
  kUnknownPipe,
  kStrayCaret,
  kCutCode,
  kUnknownMci,
  kMciWidth,
  kWideLine,
  kLineOf80,
  kLongLine,
  kEscapeGlyph,
  kBadEscape,
  kUnknownEscape,
  kStrayEscape,
  kLfLineEnds,
  kLoneLf,
  kNoFinalLineEnd,
  kAfterCtrlZ,
  kForeignCode,
  kNotDisplayFile,
  kSauceSize,
  kSauceWidth,
  kDialectCode,
  kOtherDialect,
  kMciInWord,
  kMciTypo,
  kColour256,
  kNulByte,
  kCtrlZInText,
  kArtHeader,
  kArtCut,
  kArtSize,
  kArtRun,
};

inline constexpr std::size_t kRuleCount = static_cast<std::size_t>(Rule::kArtRun) + 1;

enum class Severity : std::uint8_t { kError, kWarning, kNote };

// What a rule looks at. A report of one of this board's own codes is left out where the
// bytes are another board's code: the foreign-code report says it once for the file.
enum class RuleScope : std::uint8_t {
  kOwnCode,  // a code of the dialect read: this board's '|', '^' or Ctrl-C, '@'
  kLayout,   // where the text goes on the screen: wraps, lines, line ends
  kEscape,   // escape sequences
  kFile,     // the file as a whole: its end, its kind, another board's codes
  kSauce,    // the SAUCE record against the text
};

struct RuleRow {
  Rule rule;
  std::string_view name;
  Severity severity;
  RuleScope scope;
  std::string_view message;
  // A file's findings of the rule that start with the same byte, said once at the first
  // with their count: {} the byte, {} the count (or {} the count alone: all the findings
  // together). Empty: each finding said where it is.
  std::string_view gathered;
};

// Every rule, in the order of the enumeration.
std::span<const RuleRow> check_rules();
const RuleRow& rule_row(Rule rule);
// The rule of that name, or none.
std::optional<Rule> rule_named(std::string_view name);
// "error", "warning" or "note".
std::string_view severity_name(Severity severity);

// The rule's message with its {} filled by `details`, in order.
std::string rule_message(Rule rule, std::initializer_list<std::string_view> details);

// The message of a file's `count` findings of `rule` that start with `glyph`, said
// together (RuleRow::gathered).
std::string gathered_message(Rule rule, std::uint8_t glyph, std::uint64_t count);

// 1928 as "1,928".
std::string grouped(std::uint64_t n);

// A byte as a message names it: 'x' for a printable character, a blank, ESC, Ctrl-C,
// DEL, byte 0xB3 for the others.
std::string byte_name(std::uint8_t byte);
// Characters of a file between quotes, bytes that do not print as \xNN.
std::string quoted(std::string_view bytes);

}  // namespace tincta
