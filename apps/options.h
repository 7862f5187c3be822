// Command-line options, read the one way both programs read them. A program lists its
// options in a table; each row names an option (long and short form), the value it
// takes if any, one line of help, and the field of the program's options struct that it
// sets. Adding an option is one row and one field:
//
//   struct ViewerOptions : StandardOptions { std::optional<int> baud; };
//   {"baud", 0, "N", "show N bits a second, as a modem", &ViewerOptions::baud, {300, 115200}},
//
// A field is a flag (bool), a string (std::optional<std::string>, the last one given
// wins), a whole number (std::optional<int>, in the row's range) or a list of strings
// (std::vector<std::string>, every one given, in order). A program may add a check of the
// options read together (one needing another); what it finds is answered as a fault of
// the command line.
//
// The rules are those of GNU tools: options and operands mix freely until "--", after
// which everything is an operand ("-" alone is an operand); a long option's value is
// "--<name>=VALUE" or the next argument, a short one's "-xVALUE" or the next argument;
// flags may be grouped ("-hV"); a long option may be shortened to any prefix that names
// it alone. --help wins over everything, then --version, then a fault, which is answered
// with one line and a pointer to --help, exit code 1.
#pragma once

#include <climits>
#include <cstddef>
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

// One row of a program's option table.
template <class Options>
struct Option {
  std::string_view name;        // the long form, --<name>
  char short_name;              // the short form, -x; 0 for none
  std::string_view value_name;  // the value as the usage shows it ("FILE"); empty for a flag
  std::string_view help;        // one line of the usage
  std::variant<bool Options::*, std::optional<std::string> Options::*,
               std::optional<int> Options::*, std::vector<std::string> Options::*>
      field;
  IntRange range{};  // for a whole number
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

// A program's command-line syntax: its texts, its option table and the check of the
// options read (empty when they go together, else a one-line fault).
template <class Options>
struct CommandSyntax {
  ProgramText text;
  std::span<const Option<Options>> options;
  std::string (*check)(const Options& options) = nullptr;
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

// Reads `args` (the arguments after the program's name) against `syntax`.
template <class Options>
CommandLine<Options> read_command_line(const CommandSyntax<Options>& syntax,
                                       std::span<const std::string> args) {
  std::vector<OptionSyntax> rows;
  for (const Option<Options>& o : syntax.options)
    rows.push_back({o.name, o.short_name, o.value_name, o.help,
                    !std::holds_alternative<bool Options::*>(o.field)});

  ScannedCommandLine scan = scan_command_line(rows, args);
  CommandLine<Options> line;
  std::string error;
  for (const ScannedOption& given : scan.options) {
    const Option<Options>& row = syntax.options[given.row];
    const std::string shown = "--" + std::string(row.name);
    std::visit(
        [&](auto field) {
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
  if (error.empty() && syntax.check != nullptr) error = syntax.check(line.options);
  if (!error.empty()) {
    line.exit = usage_error(syntax.text, error);
    return line;
  }
  line.operands = std::move(scan.operands);
  return line;
}

}  // namespace tincta
