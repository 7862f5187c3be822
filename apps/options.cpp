// Written by hand rather than on getopt_long, which keeps its state in process-wide
// globals (so tests cannot read many command lines side by side) and words its own errors.
#include "apps/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tincta {
namespace {

constexpr std::string_view kEndOfOptions = "--";

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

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

// One pass over the arguments; each step reads one argument of options (and the value
// it may take from the next) or finds the first operand.
class Scanner {
 public:
  Scanner(std::span<const OptionSyntax> rows, std::span<const std::string> args)
      : rows_(rows), args_(args) {}

  ScannedCommandLine run() {
    for (; next_ < args_.size(); ++next_) {
      const std::string_view arg = args_[next_];
      if (arg == kEndOfOptions) {
        ++next_;
        break;
      }
      if (arg.size() < 2 || arg[0] != '-') break;  // the first operand ("-" is one)
      const bool good = arg.starts_with(kEndOfOptions) ? long_option(arg.substr(2))
                                                       : short_options(arg.substr(1));
      if (!good) return std::move(scan_);
    }
    scan_.operands.assign(args_.begin() + static_cast<std::ptrdiff_t>(next_), args_.end());
    return std::move(scan_);
  }

 private:
  // "name" or "name=VALUE", the "--" taken off.
  bool long_option(std::string_view body) {
    const std::size_t equals = body.find('=');
    const std::string shown = "--" + std::string(body.substr(0, equals));
    std::size_t row = 0;
    while (row < rows_.size() && rows_[row].name != body.substr(0, equals)) ++row;
    if (row == rows_.size()) return fail("unknown option " + quoted(shown));
    if (!rows_[row].takes_value) {
      if (equals != std::string_view::npos)
        return fail("option " + quoted(shown) + " takes no value");
      scan_.options.push_back({row, {}});
      return true;
    }
    std::string value;
    if (equals != std::string_view::npos)
      value = body.substr(equals + 1);
    else if (!next_argument(value))
      return fail("option " + quoted(shown) + " needs a value");
    scan_.options.push_back({row, std::move(value)});
    return true;
  }

  // A group of short options, the "-" taken off: flags, perhaps ending in one that
  // takes the rest of the group, or the next argument, as its value.
  bool short_options(std::string_view group) {
    for (std::size_t k = 0; k < group.size(); ++k) {
      const std::string shown{'-', group[k]};
      std::size_t row = 0;
      while (row < rows_.size() && rows_[row].short_name != group[k]) ++row;
      if (row == rows_.size()) return fail("unknown option " + quoted(shown));
      if (!rows_[row].takes_value) {
        scan_.options.push_back({row, {}});
        continue;
      }
      std::string value(group.substr(k + 1));
      if (value.empty() && !next_argument(value))
        return fail("option " + quoted(shown) + " needs a value");
      scan_.options.push_back({row, std::move(value)});
      return true;
    }
    return true;
  }

  bool next_argument(std::string& value) {
    if (next_ + 1 >= args_.size()) return false;
    value = args_[++next_];
    return true;
  }

  bool fail(std::string error) {
    scan_.error = std::move(error);
    return false;
  }

  std::span<const OptionSyntax> rows_;
  std::span<const std::string> args_;
  std::size_t next_ = 0;
  ScannedCommandLine scan_;
};

}  // namespace

ScannedCommandLine scan_command_line(std::span<const OptionSyntax> rows,
                                     std::span<const std::string> args) {
  return Scanner(rows, args).run();
}

std::string usage_text(const ProgramText& program, std::span<const OptionSyntax> rows) {
  std::string text = "Usage: ";
  text += program.name;
  text += " [OPTION]...";
  if (!program.operands.empty()) {
    text += ' ';
    text += program.operands;
  }
  text += '\n';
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

std::string version_line(const ProgramText& program) {
  return std::string(program.name) + " " + std::string(program.version) + "\n";
}

EarlyExit usage_error(const ProgramText& program, std::span<const OptionSyntax> rows,
                      std::string_view error) {
  return EarlyExit{
      1,
      {},
      std::string(program.name) + ": " + std::string(error) + "\n" + usage_text(program, rows)};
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
