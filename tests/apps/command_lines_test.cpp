// What each command line gets from the two programs: run with these operands, the
// usage, the version line, or a usage error.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/tincta_command.h"
#include "apps/tnccfg_command.h"

namespace tincta {
namespace {

// The outcome of a command line in a form a table can hold: "runs" with the operands,
// "usage", "version: LINE", or "error: LINE" (the first line on standard error).
template <class Options>
std::string outcome(const CommandSyntax<Options>& syntax, const std::vector<std::string>& args) {
  const CommandLine<Options> line = read_command_line(syntax, args);
  if (!line.exit) {
    std::string runs = "runs";
    for (const std::string& operand : line.operands) runs += " [" + operand + "]";
    return runs;
  }
  const EarlyExit& exit = *line.exit;
  const std::string usage = read_command_line(syntax, std::vector<std::string>{"--help"}).exit->out;
  if (exit.code == 0 && exit.out == usage && exit.err.empty()) return "usage";
  if (exit.code == 0 && exit.err.empty())
    return "version: " + exit.out.substr(0, exit.out.find('\n'));
  if (exit.code == 1 && exit.out.empty() && exit.err.ends_with("\n" + usage))
    return "error: " + exit.err.substr(0, exit.err.find('\n'));
  return "unexpected exit " + std::to_string(exit.code) + ": " + exit.out + exit.err;
}

struct Case {
  std::vector<std::string> args;
  std::string outcome;
};

TEST(ViewerCommandLine, EachArgumentListGetsWhatItAsks) {
  const Case cases[] = {
      // without options, the arguments go to the viewer as they were
      {{}, "runs"},
      {{"MENU.ASC"}, "runs [MENU.ASC]"},
      {{"MENU.ASC", "OTHER"}, "runs [MENU.ASC] [OTHER]"},
      {{"MENU.ASC", "--help"}, "runs [MENU.ASC] [--help]"},
      {{"-"}, "runs [-]"},
      {{"--", "-FILE"}, "runs [-FILE]"},
      {{"--"}, "runs"},
      {{"--help"}, "usage"},
      {{"-h", "MENU.ASC"}, "usage"},
      {{"--version"}, "version: Tincta 1.0"},
      {{"-V"}, "version: Tincta 1.0"},
      {{"-FILE"}, "error: Tincta: unknown option '-F'"},
      {{"--bogus", "MENU.ASC"}, "error: Tincta: unknown option '--bogus'"},
      {{"--check", "A.ASC", "menus"}, "runs [A.ASC] [menus]"},
      {{"--check=yes", "A.ASC"}, "error: Tincta: option '--check' takes no value"},
      {{"--version=2"}, "error: Tincta: option '--version' takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(outcome(kViewerCommand, c.args), c.outcome);
  }
}

TEST(ConfigCommandLine, TakesOptionsOnlyAndRefusesAnyOtherArgument) {
  const Case cases[] = {
      {{}, "runs"},
      {{"--"}, "runs"},
      {{"--help"}, "usage"},
      {{"-h"}, "usage"},
      {{"--version"}, "version: TNCCFG 1.0"},
      {{"-V", "BBS"}, "version: TNCCFG 1.0"},
      {{"BBS"}, "error: TNCCFG: unexpected argument 'BBS'"},
      {{"C:\\BBS", "--help"}, "error: TNCCFG: unexpected argument 'C:\\BBS'"},
      {{"--", "--help"}, "error: TNCCFG: unexpected argument '--help'"},
      {{"-x"}, "error: TNCCFG: unknown option '-x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(outcome(kConfigCommand, c.args), c.outcome);
  }
}

template <class Options>
void expect_usage_fits_80_columns(const CommandSyntax<Options>& syntax) {
  const std::string usage = read_command_line(syntax, std::vector<std::string>{"-h"}).exit->out;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const Option<Options>& option : syntax.options)
    EXPECT_NE(usage.find("--" + std::string(option.name)), std::string::npos) << option.name;
}

TEST(ProgramUsage, FitsEightyColumnsAndListsEveryOption) {
  expect_usage_fits_80_columns(kViewerCommand);
  expect_usage_fits_80_columns(kConfigCommand);
}

// The version the programs say is the one the package is built with.
TEST(ProgramVersion, IsTheProjectVersion) {
  EXPECT_EQ(kViewerCommand.text.version, TINCTA_PROJECT_VERSION);
  EXPECT_EQ(kConfigCommand.text.version, TINCTA_PROJECT_VERSION);
}

}  // namespace
}  // namespace tincta
