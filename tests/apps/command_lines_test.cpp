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
  const std::string try_help =
      "\nTry '" + std::string(syntax.text.name) + " --help' for more information.\n";
  if (exit.code == 1 && exit.out.empty() && exit.err.ends_with(try_help) &&
      exit.err.find('\n') + try_help.size() == exit.err.size())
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
      {{"MENU.ASC", "--help"}, "usage"},
      {{"-"}, "runs [-]"},
      {{"A.ASC", "-a", "-", "B.ASC"}, "runs [A.ASC] [-] [B.ASC]"},
      {{"A.ASC", "--", "--help"}, "runs [A.ASC] [--help]"},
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
      {{"-a", "ART.ANS"}, "runs [ART.ANS]"},
      {{"-ah", "ART.ANS"}, "usage"},
      {{"--png"}, "error: Tincta: option '--png' needs a value"},
      {{"--png=", "ART.ANS"}, "error: Tincta: option '--png' needs a file name"},
      {{"--html", "", "ART.ANS"}, "error: Tincta: option '--html' needs a file name"},
      {{"--png", "A", "--html=A", "ART.ANS"},
       "error: Tincta: options '--png' and '--html' name one file"},
      {{"--png", "A.png", "--font-width", "10", "ART.ANS"},
       "error: Tincta: option '--font-width' takes 8 or 9, not '10'"},
      {{"--font", "F.psf", "ART.ANS"}, "error: Tincta: option '--font' needs --png or --gif"},
      {{"--html", "A.html", "--font-width=8", "ART.ANS"},
       "error: Tincta: option '--font-width' needs --png or --gif"},
      {{"--ansi=yes", "ART.ANS"}, "error: Tincta: option '--ansi' takes no value"},
      {{"--type", "xbin", "ART.DAT"}, "runs [ART.DAT]"},
      {{"--type=XB", "ART.DAT"},
       "error: Tincta: option '--type' takes ansi, text, bin, xbin, adf, idf, tundra, not 'XB'"},
      {{"--check", "--png", "A.png", "A.ASC"},
       "error: Tincta: option '--check' does not go with --png, --html, --gif or --baud"},
      {{"--html=A.html", "--check", "A.ASC"},
       "error: Tincta: option '--check' does not go with --png, --html, --gif or --baud"},
      {{"--check", "--baud", "2400", "A.ASC"},
       "error: Tincta: option '--check' does not go with --png, --html, --gif or --baud"},
      {{"--sauce", "A.ANS", "B.ANS"}, "runs [A.ANS] [B.ANS]"},
      {{"--check", "-j", "4", "menus"}, "runs [menus]"},
      {{"--check", "--jobs=0", "menus"},
       "error: Tincta: option '--jobs' takes a whole number from 1 to 4096, not '0'"},
      {{"--check", "-j", "many", "menus"},
       "error: Tincta: option '--jobs' takes a whole number from 1 to 4096, not 'many'"},
      {{"-j2", "MENU.ASC"}, "error: Tincta: option '--jobs' needs --check, --png or --html"},
      {{"--ice", "--no-ice", "A.ANS"}, "runs [A.ANS]"},
      {{"--c", "A.ANS"},
       "error: Tincta: option '--c' is ambiguous; possibilities: '--config' '--columns' '--check'"},
      {{"--columns", "132", "A.ANS"}, "error: Tincta: option '--columns' needs --png or --html"},
      {{"--png=A.png", "--columns", "0", "A.ANS"},
       "error: Tincta: option '--columns' takes a whole number from 1 to 255, not '0'"},
      {{"--png=A.png", "--columns=256", "A.ANS"},
       "error: Tincta: option '--columns' takes a whole number from 1 to 255, not '256'"},
      {{"--sauce", "--check", "A.ANS"},
       "error: Tincta: option '--sauce' does not go with --check, --png, --html, --gif or --baud"},
      {{"--png=A.png", "--sauce", "A.ANS"},
       "error: Tincta: option '--sauce' does not go with --check, --png, --html, --gif or --baud"},
      {{"--check", "-q", "--select", "stray-pipe,wide-line", "--ignore=wide-line", "--select",
        "cut-code", "--format", "json", "menus"},
       "runs [menus]"},
      {{"-q", "A.ASC"}, "error: Tincta: option '--quiet' needs --check"},
      {{"--select=stray-pipe", "A.ASC"}, "error: Tincta: option '--select' needs --check"},
      {{"--ignore=stray-pipe", "A.ASC"}, "error: Tincta: option '--ignore' needs --check"},
      {{"--format=json", "A.ASC"}, "error: Tincta: option '--format' needs --check"},
      {{"--check", "--ignore", "stray-pipe,pipes", "A.ASC"},
       "error: Tincta: option '--ignore': no rule is named 'pipes' (the rules: man Tincta)"},
      {{"--check", "--format=xml", "A.ASC"},
       "error: Tincta: option '--format' takes text or json, not 'xml'"},
      // other boards' dialects, in every mode
      {{"--dialect", "pcboard", "MENU.PCB"}, "runs [MENU.PCB]"},
      {{"--dialect=auto", "--check", "DIR"}, "runs [DIR]"},
      {{"--dialect", "avatar", "--png", "A.png", "A.AVT"}, "runs [A.AVT]"},
      {{"--dialect", "PCBoard", "MENU.PCB"},
       "error: Tincta: option '--dialect' takes ctrl-a, pcboard, avatar, heart, pipe-extended or "
       "auto, not 'PCBoard'"},
      {{"--dialect"}, "error: Tincta: option '--dialect' needs a value"},
      // pacing and the GIF
      {{"--baud", "2400", "MENU.ASC"}, "runs [MENU.ASC]"},
      {{"--baud=caller", "MENU.ASC"}, "runs [MENU.ASC]"},
      {{"--baud", "50", "--baud", "921600", "MENU.ASC"}, "runs [MENU.ASC]"},
      {{"--baud"}, "error: Tincta: option '--baud' needs a value"},
      {{"--baud", "0", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not '0'"},
      {{"--baud=-2400", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not '-2400'"},
      {{"--baud", "49", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not '49'"},
      {{"--baud", "921601", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not '921601'"},
      {{"--baud", "fast", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not 'fast'"},
      {{"--baud", " 2400", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not ' 2400'"},
      {{"--baud", "+2400", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not '+2400'"},
      {{"--baud=", "MENU.ASC"},
       "error: Tincta: option '--baud' takes a speed of 50 to 921600 bits a second, or caller, "
       "not ''"},
      {{"--baud", "2400", "--png", "A.png", "MENU.ASC"},
       "error: Tincta: option '--baud' does not go with --png or --html, which show the whole "
       "file at once"},
      {{"--html=A.html", "--baud=caller", "MENU.ASC"},
       "error: Tincta: option '--baud' does not go with --png or --html, which show the whole "
       "file at once"},
      {{"--gif", "A.gif", "--baud", "2400", "ART.ANS"}, "runs [ART.ANS]"},
      {{"--gif="}, "error: Tincta: option '--gif' needs a file name"},
      {{"--loop", "--png", "A.png", "ART.ANS"}, "error: Tincta: option '--loop' needs --gif"},
      {{"--png", "-", "--html", "-", "ART.ANS"},
       "error: Tincta: options '--png' and '--html' cannot both write to standard output"},
      {{"--png", "-", "--html", "A.html", "ART.ANS"}, "runs [ART.ANS]"},
      {{"--gif", "A.gif", "--png", "A.png", "ART.ANS"},
       "error: Tincta: option '--gif' does not go with --png or --html: it makes its own "
       "picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(outcome(kViewerCommand, c.args), c.outcome);
  }
}

// The options a viewer's command line sets, in a form a table can hold.
std::string set_by(const std::vector<std::string>& args) {
  const CommandLine<ViewerOptions> line = read_command_line(kViewerCommand, args);
  if (line.exit) return "no run";
  const ViewerOptions& o = line.options;
  std::string set;
  if (o.ansi) set += *o.ansi ? " ansi" : " no-ansi";
  if (o.ice) set += *o.ice ? " ice" : " no-ice";
  if (o.columns) set += " columns=" + std::to_string(*o.columns);
  if (o.check) set += " check";
  if (o.sauce) set += " sauce";
  if (o.png) set += " png=" + *o.png;
  if (o.html) set += " html=" + *o.html;
  if (o.font) set += " font=" + *o.font;
  if (o.gif) set += " gif=" + *o.gif;
  if (o.baud) set += " baud=" + (*o.baud == kCallersBaud ? "caller" : std::to_string(*o.baud));
  if (o.loop) set += " loop";
  if (o.pictures() || o.gif) set += " width=" + std::to_string(o.cell_width());
  return set.empty() ? "none" : set.substr(1);
}

TEST(ViewerCommandLine, TheModesCombineAsTheManPageSays) {
  const Case cases[] = {
      {{"MENU.ASC"}, "none"},
      {{"-a", "ART.ANS"}, "ansi"},
      {{"ART.ANS", "--ansi"}, "ansi"},
      {{"--ice", "MENU.ASC"}, "ice"},  // the blink bit of pipe and caret codes too
      {{"--ansi", "--ice", "ART.ANS"}, "ansi ice"},
      {{"--png", "OUT.png", "ART.ANS"}, "png=OUT.png width=9"},
      {{"--html=OUT.html", "-a", "ART.ANS"}, "ansi html=OUT.html width=9"},
      {{"--png=A.png", "--html", "A.html", "--font", "F.psf", "--font-width", "8", "--ice", "-a",
        "ART.ANS"},
       "ansi ice png=A.png html=A.html font=F.psf width=8"},
      {{"--png", "A.png", "--png", "B.png", "ART.ANS"}, "png=B.png width=9"},
      {{"--check", "-a", "menus"}, "ansi check"},
      {{"--sauce", "ART.ANS"}, "sauce"},
      {{"--no-ice", "-a", "ICEART.ANS"}, "ansi no-ice"},
      // of a pair of opposites, the last one given
      {{"--ansi", "--no-ansi", "ART.ANS"}, "no-ansi"},
      {{"--no-ansi", "-a", "ART.ANS"}, "ansi"},
      {{"--ice", "--no-ice", "ICEART.ANS"}, "no-ice"},
      {{"--no-ice", "--ice", "ICEART.ANS"}, "ice"},
      {{"--baud=caller", "MENU.ASC"}, "baud=caller"},
      {{"--baud", "9600", "-a", "ART.ANS"}, "ansi baud=9600"},
      {{"--gif", "A.gif", "--font-width", "8", "ART.ANS"}, "gif=A.gif width=8"},
      {{"--loop", "--gif", "A.gif", "ART.ANS"}, "gif=A.gif loop width=9"},
      {{"--html=A.html", "--columns", "132", "ART.ANS"}, "columns=132 html=A.html width=9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(set_by(c.args), c.outcome);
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
      {{"C:\\BBS", "--help"}, "usage"},
      {{"C:\\BBS", "-x"}, "error: TNCCFG: unknown option '-x'"},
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
