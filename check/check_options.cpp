/*
 * Turns the command line's option values into the CheckOptions that decide what a report holds.
 * The result starts from the defaults, then takes the flags, the selected rules, the ignored rules
 * and the form, in that order. The first fault ends the reading and comes back as its message,
 * with the options only partly filled by then.
 */
#include "check/check_options.h"

#include <string_view>

namespace tincta {
namespace {

// The rules of a list "a,b,c" added to `rules`, or the fault.
std::string read_rules(std::string_view option, std::string_view list,
                       std::bitset<kRuleCount>& rules) {
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    // Without a further comma, comma is npos and the length is far too large, which substr cuts to
    // the list's end.
    const std::string_view name = list.substr(from, comma - from);
    // Catches an empty list, "a,,b" and a trailing comma alike: after "a," the next name starts at
    // the list's size and is empty.
    if (name.empty())
      return "option '--" + std::string(option) + "' needs rule names, with commas between";
    const std::optional<Rule> rule = rule_named(name);
    if (!rule)
      return "option '--" + std::string(option) + "': no rule is named '" + std::string(name) +
             "' (the rules: man Tincta)";
    rules.set(static_cast<std::size_t>(*rule));
    if (comma == std::string_view::npos) return {};
    from = comma + 1;
  }
}

}  // namespace

std::string read_check_options(const CheckOptionValues& given, CheckOptions& options) {
  options = CheckOptions{};
  options.notes = !given.quiet;
  options.every = given.verbose;
  // A selection starts from no rules; without one, all stay set.
  if (!given.select.empty()) options.rules.reset();
  for (const std::string& list : given.select) {
    if (std::string fault = read_rules("select", list, options.rules); !fault.empty()) return fault;
  }
  std::bitset<kRuleCount> ignored;
  for (const std::string& list : given.ignore) {
    if (std::string fault = read_rules("ignore", list, ignored); !fault.empty()) return fault;
  }
  // Taken off last, so a rule both selected and ignored is not reported.
  options.rules &= ~ignored;
  if (given.format) {
    if (*given.format == "json")
      options.format = CheckOptions::Format::kJson;
    else if (*given.format != "text")
      return "option '--format' takes text or json, not '" + *given.format + "'";
  }
  return {};
}

}  // namespace tincta
