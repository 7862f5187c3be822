// How Tincta --check reports: which rules (--select, --ignore), whether notes (-q
// leaves them out), whether every use of a glyph (--verbose), and in which form (--format): lines
// as a compiler writes them, or one JSON object a line with the same fields.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "check/rules.h"

namespace tincta {

struct CheckOptions {
  enum class Format : std::uint8_t { kText, kJson };

  std::bitset<kRuleCount> rules = std::bitset<kRuleCount>().set();  // the rules reported
  bool notes = true;
  Format format = Format::kText;
  // Every finding where it is (--verbose), not a glyph's uses once a file.
  bool every = false;

  bool reports(Rule rule) const {
    return rules.test(static_cast<std::size_t>(rule)) &&
           (notes || rule_row(rule).severity != Severity::kNote);
  }
};

// The options' values as given on the command line: the lists of rules (each a name, or
// names with commas between), every one given; none: not given. Empty when they are
// taken, else the fault in one line.
struct CheckOptionValues {
  const std::vector<std::string>& select;
  const std::vector<std::string>& ignore;
  const std::optional<std::string>& format;
  bool quiet;
  bool verbose = false;
};
std::string read_check_options(const CheckOptionValues& given, CheckOptions& options);

}  // namespace tincta
