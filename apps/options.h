// Command-line options, read the one way both programs read them. A program lists its
// options in a table; each row names an option (long and short form), the value it
// takes if any, one line of help, and the field of the program's options struct that it
// sets. Adding an option is one row and one field:
//
//   struct ViewerOptions : StandardOptions { std::optional<int> baud; };
//   {"baud", 0, "N", "show N bits a second, as a modem", &ViewerOptions::baud, {300, 115200}},
//
// A field is a flag (bool), a string (std::optional<std::string>, the last one given
// wins), a whole number (std::optional<int>, in the row's range), a list of strings
// (std::vector<std::string>, every one given, in order), one of a pair of opposites
// (Switch: --ice and --no-ice set one std::optional<bool>, the last one given wins), or a
// value the program reads itself into a field of its own type (ValueReader: the one place
// that value is checked). Which options need or exclude which others is a table of
// OptionRelation rows; a program may add a check of the options read together. What they
// find is answered as a fault of the command line.
//
// The rules are those of GNU tools: options and operands mix freely until "--", after
// which everything is an operand ("-" alone is an operand); a long option's value is
// "--<name>=VALUE" or the next argument, a short one's "-xVALUE" or the next argument;
// flags may be grouped ("-hV"); a long option may be shortened to any prefix that names
// it alone (an ambiguous prefix is answered with the options it could name). --help
// wins over everything, then --version, then a fault, which is answered
// with one line and a pointer to --help, exit code 1.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tincta {

// What every program accepts; a program's options struct derives from it.
struct StandardOptions {
  bool help = false;
  bool version = false;
};

// The numbers a whole-number option takes, both ends included.
struct IntRange {
  int min = INT_MIN;
  int max = INT_MAX;
};

// A flag that sets `field` to `to`: two rows with one field and opposite values are a
// pair of opposites, of which the last given wins.
template <class Options>
struct Switch {
  std::optional<bool> Options::*field;
  bool to = true;
};

// A value read by the program: `read` stores it in its own field and gives empty, or
// gives what is wrong with it as the fault's end ("needs a file name", "takes 8 or 9, not
// '10'"), said after "option '--NAME' ".
template <class Options>
struct ValueReader {
  std::string (*read)(std::string_view value, Options& options);
};

// One row of a program's option table.
template <class Options>
struct Option {
  std::string_view name;        // the long form, --<name>
  char short_name;              // the short form, -x; 0 for none
  std::string_view value_name;  // the value as the usage shows it ("FILE"); empty for a flag
  std::string_view help;        // one line of the usage
  std::variant<bool Options::*, std::optional<std::string> Options::*,
               std::optional<int> Options::*, std::vector<std::string> Options::*, Switch<Options>,
               ValueReader<Options>>
      field;
  IntRange range{};  // for a whole number
};

// How an option goes with others: it needs one of them given too, or goes with none of
// them. The fault names them: "option '--font' needs --png or --gif", "option '--check'
// does not go with --png, --html, --gif or --baud", followed by `why` where there is one.
enum class Relation : std::uint8_t { kNeedsOneOf, kGoesWithNoneOf };
struct OptionRelation {
  std::string_view option;
  Relation relation;
  std::array<std::string_view, 5> others;  // long names; the ones not used empty
  std::string_view why{};
};

template <class Options>
inline constexpr Option<Options> kHelpOption{
    "help", 'h', {}, "show this help and exit", &StandardOptions::help};
template <class Options>
inline constexpr Option<Options> kVersionOption{
    "version", 'V', {}, "show the version and exit", &StandardOptions::version};

// What the usage and the version text say of a program.
struct ProgramText {
  std::string_view name{};     // "Tincta"
  std::string_view version{};  // "1.0"
  // The forms of the command after the name, one a line ("[OPTION]... FILE..."); empty:
  // "[OPTION]...".
  std::string_view synopsis{};
  bool takes_operands = false;  // false: any operand is a fault
  std::string_view summary{};   // what the program does, lines of at most 80 columns
  std::string_view notice{};    // the lines --version gives after the version line
};

// A program's command-line syntax: its texts, its option table, how its options go
// together, and the check of the options read once the relations hold (empty when they
// go together, else a one-line fault); the check may fill fields that the options given
// together make.
template <class Options>
struct CommandSyntax {
  ProgramText text;
  std::span<const Option<Options>> options;
  std::span<const OptionRelation> relations{};
  std::string (*check)(Options& options) = nullptr;
};

// A command line that ends the program before it starts: what goes to standard output
// and to standard error, and the exit code.
struct EarlyExit {
  int code = 0;
  std::string out;
  std::string err;
};

template <class Options>
struct CommandLine {
  Options options{};
  std::vector<std::string> operands;  // the arguments that are no options, in order
  std::optional<EarlyExit> exit;      // set when the program is to end at once
};

// The untyped part, shared by every program's table.
struct OptionSyntax {
  std::string_view name;
  char short_name;
  std::string_view value_name;
  std::string_view help;
  bool takes_value;
};

struct ScannedOption {
  std::size_t row;
  std::string value;  // empty for a flag
};

// The options in the order given and the operands. `error` says what the first fault
// is in one line (without the program's name); the scan goes on after it, so that a
// --help further on is still seen.
struct ScannedCommandLine {
  std::vector<ScannedOption> options;
  std::vector<std::string> operands;
  std::string error;
};

ScannedCommandLine scan_command_line(std::span<const OptionSyntax> rows,
                                     std::span<const std::string> args);

// The first relation that the options given (long names) break, as a fault; else empty.
std::string relation_fault(std::span<const OptionRelation> relations,
                           std::span<const std::string_view> given);

// `value` of the option shown as `shown` ("--jobs") as a number in `range`; else the
// fault in `error`.
std::optional<int> whole_number(std::string_view shown, std::string_view value, IntRange range,
                                std::string& error);

std::string usage_text(const ProgramText& program, std::span<const OptionSyntax> rows);
std::string version_text(const ProgramText& program);
// "NAME: ERROR" and the pointer to --help, on standard error, exit code 1.
EarlyExit usage_error(const ProgramText& program, std::string_view error);

// Writes `exit`'s texts and gives its code, or 1 when standard output could not be
// written (which is then said on standard error).
int finish(std::string_view program, const EarlyExit& exit);

namespace options_detail {

// A value into its field, out of line: inlined into a program whose table has no such
// field, gcc's object-size warnings take the other programs' fields for writes past its
// options struct.
[[gnu::noinline]] inline void store(std::optional<std::string>& field, const std::string& value) {
  field = value;
}
[[gnu::noinline]] inline void store(std::vector<std::string>& field, const std::string& value) {
  field.push_back(value);
}
[[gnu::noinline]] inline void store(std::optional<int>& field, std::optional<int> value) {
  field = value;
}

}  // namespace options_detail

// The row's option is given with a value (it is no flag).
template <class Options>
constexpr bool takes_value(const Option<Options>& row) {
  return !std::holds_alternative<bool Options::*>(row.field) &&
         !std::holds_alternative<Switch<Options>>(row.field);
}

// Reads `args` (the arguments after the program's name) against `syntax`.
template <class Options>
CommandLine<Options> read_command_line(const CommandSyntax<Options>& syntax,
                                       std::span<const std::string> args) {
  std::vector<OptionSyntax> rows;
  for (const Option<Options>& o : syntax.options)
    rows.push_back({o.name, o.short_name, o.value_name, o.help, takes_value(o)});

  ScannedCommandLine scan = scan_command_line(rows, args);
  CommandLine<Options> line;
  std::string error;
  std::vector<std::string_view> given_names;
  for (const ScannedOption& given : scan.options) {
    const Option<Options>& row = syntax.options[given.row];
    const std::string shown = "--" + std::string(row.name);
    given_names.push_back(row.name);
    std::visit(
        [&](auto field) {
          if constexpr (std::is_same_v<decltype(field), Switch<Options>>) {
            line.options.*field.field = field.to;
          } else if constexpr (std::is_same_v<decltype(field), ValueReader<Options>>) {
            if (std::string fault = field.read(given.value, line.options);
                !fault.empty() && error.empty())
              error = "option '" + shown + "' " + fault;
          } else {
            using Field = std::remove_reference_t<decltype(line.options.*field)>;
            Field& target = line.options.*field;
            if constexpr (std::is_same_v<Field, bool>)
              target = true;
            else if constexpr (std::is_same_v<Field, std::optional<std::string>>)
              options_detail::store(target, given.value);
            else if constexpr (std::is_same_v<Field, std::vector<std::string>>)
              options_detail::store(target, given.value);
            else if (const std::optional<int> number =
                         error.empty() ? whole_number(shown, given.value, row.range, error)
                                       : std::nullopt)
              options_detail::store(target, number);
          }
        },
        row.field);
  }
  if (line.options.help) {
    line.exit = EarlyExit{0, usage_text(syntax.text, rows), {}};
    return line;
  }
  if (line.options.version) {
    line.exit = EarlyExit{0, version_text(syntax.text), {}};
    return line;
  }
  if (!scan.error.empty()) error = scan.error;
  if (error.empty() && !syntax.text.takes_operands && !scan.operands.empty())
    error = "unexpected argument '" + scan.operands.front() + "'";
  if (error.empty()) error = relation_fault(syntax.relations, given_names);
  if (error.empty() && syntax.check != nullptr) error = syntax.check(line.options);
  if (!error.empty()) {
    line.exit = usage_error(syntax.text, error);
    return line;
  }
  line.operands = std::move(scan.operands);
  return line;
}

}  // namespace tincta
