// Command-line options, read the one way both programs read them. A program lists its
// options in a table; each row names an option (long and short form), the value it
// takes if any, one line of help, and the field of the program's options struct that it
// sets. Adding an option is one row and one field:
//
//   struct ViewerOptions : StandardOptions { std::optional<std::string> png; };
//   {"png", 0, "FILE", "write the screen as a PNG picture to FILE", &ViewerOptions::png},
//
// A program may add a check of the options read together (one needing another, a value
// out of range); what it finds is answered as a fault of the command line.
//
// The rules: options come before the operands (the first operand ends them, and so does
// "--", which is dropped); a long option's value is "--<name>=VALUE" or the next argument,
// a short one's "-xVALUE" or the next argument; flags may be grouped ("-hV"). The
// command line is read from the left, and --help and --version are answered as soon as
// they are read; a fault is answered where it stands, with the usage, exit code 1.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tincta {

// What every program accepts; a program's options struct derives from it.
struct StandardOptions {
  bool help = false;
  bool version = false;
};

// One row of a program's option table.
template <class Options>
struct Option {
  std::string_view name;        // the long form, --<name>
  char short_name;              // the short form, -x; 0 for none
  std::string_view value_name;  // the value as the usage shows it ("FILE"); empty for a flag
  std::string_view help;        // one line of the usage
  // A flag sets a bool; an option that takes a value keeps it (the last one given wins).
  std::variant<bool Options::*, std::optional<std::string> Options::*> field;
};

template <class Options>
inline constexpr Option<Options> kHelpOption{
    "help", 'h', {}, "show this help and exit", &StandardOptions::help};
template <class Options>
inline constexpr Option<Options> kVersionOption{
    "version", 'V', {}, "show the version and exit", &StandardOptions::version};

// What the usage and the version line say of a program.
struct ProgramText {
  std::string_view name{};      // "Tincta"
  std::string_view version{};   // "1.0"
  std::string_view operands{};  // the synopsis's operands ("FILE.ASC"); empty: none are taken
  std::string_view summary{};   // what the program does, lines of at most 80 columns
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
  std::vector<std::string> operands;  // the arguments after the options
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

// The options in the order given and the operands. The scan stops at the first fault;
// `error` then says what it is in one line (without the program's name).
struct ScannedCommandLine {
  std::vector<ScannedOption> options;
  std::vector<std::string> operands;
  std::string error;
};

ScannedCommandLine scan_command_line(std::span<const OptionSyntax> rows,
                                     std::span<const std::string> args);

std::string usage_text(const ProgramText& program, std::span<const OptionSyntax> rows);
std::string version_line(const ProgramText& program);
// "NAME: ERROR" and the usage, on standard error, exit code 1.
EarlyExit usage_error(const ProgramText& program, std::span<const OptionSyntax> rows,
                      std::string_view error);

// Writes `exit`'s texts and gives its code, or 1 when standard output could not be
// written (which is then said on standard error).
int finish(std::string_view program, const EarlyExit& exit);

// Reads `args` (the arguments after the program's name) against `syntax`.
template <class Options>
CommandLine<Options> read_command_line(const CommandSyntax<Options>& syntax,
                                       std::span<const std::string> args) {
  using Flag = bool Options::*;
  using Value = std::optional<std::string> Options::*;
  std::vector<OptionSyntax> rows;
  for (const Option<Options>& o : syntax.options)
    rows.push_back(
        {o.name, o.short_name, o.value_name, o.help, std::holds_alternative<Value>(o.field)});

  ScannedCommandLine scan = scan_command_line(rows, args);
  CommandLine<Options> line;
  for (const ScannedOption& given : scan.options) {
    const auto& field = syntax.options[given.row].field;
    if (std::holds_alternative<Flag>(field))
      line.options.*std::get<Flag>(field) = true;
    else
      line.options.*std::get<Value>(field) = given.value;
    if (line.options.help) {
      line.exit = EarlyExit{0, usage_text(syntax.text, rows), {}};
      return line;
    }
    if (line.options.version) {
      line.exit = EarlyExit{0, version_line(syntax.text), {}};
      return line;
    }
  }
  if (scan.error.empty() && syntax.text.operands.empty() && !scan.operands.empty())
    scan.error = "unexpected argument '" + scan.operands.front() + "'";
  if (scan.error.empty() && syntax.check != nullptr) scan.error = syntax.check(line.options);
  if (!scan.error.empty()) {
    line.exit = usage_error(syntax.text, rows, scan.error);
    return line;
  }
  line.operands = std::move(scan.operands);
  return line;
}

}  // namespace tincta
