// The scan is glibc's getopt_long: it is the GNU tools' own reader (permutation, "--",
// "-" as an operand, "--NAME=" with an empty value, grouped short options, unambiguous
// prefixes of long options), and it comes with the C library. CLI11 was weighed and set
// aside: its 2.1 takes "--png= FILE" as "--png FILE", swallowing the operand, and lets a
// flag take a value ("--ice=no"). getopt_long keeps its state in process-wide variables;
// this file is the only one that touches them, resets them before each scan, and asks
// getopt_long to print nothing, so the messages are the programs' own.
#include "apps/options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace tincta {
namespace {

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// getopt_long's answer for the long option of row r; above every character.
constexpr int kLongBase = 0x1000;
// getopt_long's answer for an operand when the option string starts with '-'.
constexpr int kOperand = 1;

// The usage's left column for a row: "-x, --<name> VALUE" (or four blanks for no -x).
std::string option_column(const OptionSyntax& row) {
  std::string column = row.short_name != 0 ? std::string{'-', row.short_name} + ", " : "    ";
  column += "--";
  column += row.name;
  if (row.takes_value) {
    column += ' ';
    column += row.value_name.empty() ? std::string_view("VALUE") : row.value_name;
  }
  return column;
}

// The fault of a long option getopt_long refused without naming it: `arg` as given.
std::string long_option_fault(std::span<const OptionSyntax> rows, std::string_view arg) {
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string candidates;
  int matches = 0;
  for (const OptionSyntax& r : rows) {
    if (!r.name.starts_with(name)) continue;
    ++matches;
    candidates += " " + quoted("--" + std::string(r.name));
  }
  if (matches > 1)
    return "option " + quoted("--" + std::string(name)) +
           " is ambiguous; possibilities:" + candidates;
  return "unknown option " + quoted("--" + std::string(name));
}

// "--a", "--a or --b", "--a, --b or --c".
std::string listed(std::span<const std::string_view> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += "--" + std::string(names[i]);
  }
  return text;
}

}  // namespace

ScannedCommandLine scan_command_line(std::span<const OptionSyntax> rows,
                                     std::span<const std::string> args) {
  // '-': operands come back in order, whatever POSIXLY_CORRECT says; ':': no messages,
  // a missing value answered apart.
  std::string short_options = "-:";
  std::vector<std::string> names;  // getopt_long wants them NUL-terminated
  names.reserve(rows.size());
  std::vector<option> long_options;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const OptionSyntax& row = rows[r];
    if (row.short_name != 0) {
      short_options += row.short_name;
      if (row.takes_value) short_options += ':';
    }
    names.emplace_back(row.name);
    long_options.push_back({names.back().c_str(), row.takes_value ? required_argument : no_argument,
                            nullptr, kLongBase + static_cast<int>(r)});
  }
  long_options.push_back({});

  std::vector<std::string> words{"program"};  // getopt_long permutes what it is given
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  const auto row_of_short = [rows](int c) {
    return static_cast<std::size_t>(
        std::find_if(rows.begin(), rows.end(),
                     [c](const OptionSyntax& r) { return r.short_name == c; }) -
        rows.begin());
  };
  ScannedCommandLine scan;
  const auto fail = [&scan](std::string error) {
    if (scan.error.empty()) scan.error = std::move(error);
  };
  optind = 0;  // a fresh scan, its hidden state too
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(),
                               nullptr)) != -1;) {
    const std::string_view arg = argv[std::max(optind - 1, 1)];
    if (c == kOperand) {
      scan.operands.emplace_back(optarg);
    } else if (c >= kLongBase) {
      scan.options.push_back(
          {static_cast<std::size_t>(c - kLongBase), optarg != nullptr ? optarg : ""});
    } else if (c == '?' && optopt >= kLongBase) {
      fail("option " + quoted("--" + std::string(rows[optopt - kLongBase].name)) +
           " takes no value");
    } else if (c == '?' && optopt == 0) {
      fail(long_option_fault(rows, arg));
    } else if (c == '?') {
      fail("unknown option " + quoted(std::string{'-', static_cast<char>(optopt)}));
    } else if (c == ':') {
      const std::string shown = optopt >= kLongBase
                                    ? "--" + std::string(rows[optopt - kLongBase].name)
                                    : std::string{'-', static_cast<char>(optopt)};
      fail("option " + quoted(shown) + " needs a value");
    } else {
      scan.options.push_back({row_of_short(c), optarg != nullptr ? optarg : ""});
    }
  }
  for (int k = optind; k < argc; ++k) scan.operands.emplace_back(argv[k]);  // after "--"
  return scan;
}

std::string relation_fault(std::span<const OptionRelation> relations,
                           std::span<const std::string_view> given) {
  const auto was_given = [given](std::string_view name) {
    return std::find(given.begin(), given.end(), name) != given.end();
  };
  for (const OptionRelation& r : relations) {
    if (!was_given(r.option)) continue;
    const auto end = std::find(r.others.begin(), r.others.end(), std::string_view());
    const std::span<const std::string_view> others(r.others.begin(), end);
    const bool any = std::any_of(others.begin(), others.end(), was_given);
    if (any == (r.relation == Relation::kNeedsOneOf)) continue;
    return "option " + quoted("--" + std::string(r.option)) +
           (r.relation == Relation::kNeedsOneOf ? " needs " : " does not go with ") +
           listed(others) + std::string(r.why);
  }
  return {};
}

std::optional<int> whole_number(std::string_view shown, std::string_view value, IntRange range,
                                std::string& error) {
  int number = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (fault == std::errc{} && end == value.data() + value.size() && number >= range.min &&
      number <= range.max)
    return number;
  error = "option " + quoted(shown) + " takes a whole number";
  if (range.min != INT_MIN && range.max != INT_MAX)
    error += " from " + std::to_string(range.min) + " to " + std::to_string(range.max);
  else if (range.min != INT_MIN)
    error += " of at least " + std::to_string(range.min);
  else if (range.max != INT_MAX)
    error += " of at most " + std::to_string(range.max);
  error += ", not " + quoted(value);
  return std::nullopt;
}

std::string usage_text(const ProgramText& program, std::span<const OptionSyntax> rows) {
  std::string text;
  std::string_view forms = program.synopsis.empty() ? "[OPTION]..." : program.synopsis;
  for (std::string_view lead = "Usage: "; !forms.empty(); lead = "  or:  ") {
    const std::size_t end = std::min(forms.find('\n'), forms.size());
    text += lead;
    text += program.name;
    text += ' ';
    text += forms.substr(0, end);
    text += '\n';
    forms.remove_prefix(std::min(end + 1, forms.size()));
  }
  text += program.summary;
  if (!program.summary.empty() && !program.summary.ends_with('\n')) text += '\n';
  text += "\nOptions:\n";
  std::size_t width = 0;
  for (const OptionSyntax& row : rows) width = std::max(width, option_column(row).size());
  for (const OptionSyntax& row : rows) {
    std::string column = option_column(row);
    column.resize(width, ' ');
    text += "  " + column + "  ";
    text += row.help;
    text += '\n';
  }
  return text;
}

std::string version_text(const ProgramText& program) {
  std::string text = std::string(program.name) + " " + std::string(program.version) + "\n";
  text += program.notice;
  if (!program.notice.empty() && !program.notice.ends_with('\n')) text += '\n';
  return text;
}

EarlyExit usage_error(const ProgramText& program, std::string_view error) {
  const std::string name(program.name);
  return EarlyExit{
      1,
      {},
      name + ": " + std::string(error) + "\nTry '" + name + " --help' for more information.\n"};
}

int finish(std::string_view program, const EarlyExit& exit) {
  int code = exit.code;
  if (!exit.out.empty()) {
    const bool written =
        std::fwrite(exit.out.data(), 1, exit.out.size(), stdout) == exit.out.size();
    if (std::fflush(stdout) != 0 || !written) {
      std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                   static_cast<int>(program.size()), program.data(), std::strerror(errno));
      code = 1;
    }
  }
  std::fwrite(exit.err.data(), 1, exit.err.size(), stderr);
  return code;
}

}  // namespace tincta
