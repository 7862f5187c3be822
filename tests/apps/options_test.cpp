// The option reader on a table of its own, with every kind of value: the forms of a
// value, grouped flags, options among the operands and where they end, the faults, and
// the usage's layout.
#include "apps/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tincta {
namespace {

struct TestOptions : StandardOptions {
  bool ansi = false;
  bool ice = false;
  std::optional<std::string> png;
  std::optional<std::string> width;
  std::optional<int> jobs;
  std::vector<std::string> ignore;
};

constexpr Option<TestOptions> kTable[] = {
    {"ansi", 'a', {}, "act on escape sequences", &TestOptions::ansi},
    {"ice", 0, {}, "bright backgrounds", &TestOptions::ice},
    {"png", 0, "FILE", "write a picture", &TestOptions::png},
    {"font-width", 'w', "8|9", "cell width", &TestOptions::width},
    {"jobs", 'j', "N", "at once", &TestOptions::jobs, {1, 64}},
    {"ignore", 0, "RULE", "leave a rule out", &TestOptions::ignore},
    kHelpOption<TestOptions>,
    kVersionOption<TestOptions>,
};

constexpr CommandSyntax<TestOptions> kSyntax{
    {.name = "prog",
     .version = "2.5",
     .synopsis = "[OPTION]... FILE...\n--list [OPTION]... DIR",
     .takes_operands = true,
     .summary = "Does things.",
     .notice = "Copyright (C) 2026 Someone.\n"},
    kTable};

CommandLine<TestOptions> read(const std::vector<std::string>& args) {
  return read_command_line(kSyntax, args);
}

std::string shown(const std::optional<std::string>& value) {
  return value ? "'" + *value + "'" : "none";
}

// What a good command line gives, in a form a table can hold.
struct Reading {
  bool ansi = false;
  bool ice = false;
  std::string png = "none";
  std::string width = "none";
  int jobs = 0;
  std::vector<std::string> ignore{};
  std::vector<std::string> operands{};
  friend bool operator==(const Reading&, const Reading&) = default;
};

Reading reading_of(const CommandLine<TestOptions>& line) {
  return {line.options.ansi,
          line.options.ice,
          shown(line.options.png),
          shown(line.options.width),
          line.options.jobs.value_or(0),
          line.options.ignore,
          line.operands};
}

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  out << "ansi=" << r.ansi << " ice=" << r.ice << " png=" << r.png << " width=" << r.width
      << " jobs=" << r.jobs << " ignore:";
  for (const std::string& o : r.ignore) out << " [" << o << "]";
  out << " operands:";
  for (const std::string& o : r.operands) out << " [" << o << "]";
  return out;
}

TEST(OptionReader, ReadsTheFormsOfOptionsAndWhereTheyEnd) {
  struct Case {
    std::vector<std::string> args;
    Reading expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{"F"}, {.operands = {"F"}}},
      {{"-a", "--ice", "F"}, {.ansi = true, .ice = true, .operands = {"F"}}},
      {{"-aw9", "F"}, {.ansi = true, .width = "'9'", .operands = {"F"}}},
      {{"-w", "8", "F"}, {.width = "'8'", .operands = {"F"}}},
      {{"--png=out.png", "F"}, {.png = "'out.png'", .operands = {"F"}}},
      {{"--png", "out.png", "F"}, {.png = "'out.png'", .operands = {"F"}}},
      {{"--png=", "F"}, {.png = "''", .operands = {"F"}}},
      {{"--png=a=b"}, {.png = "'a=b'"}},
      // a value is the next argument whatever it looks like
      {{"--png", "-a", "F"}, {.png = "'-a'", .operands = {"F"}}},
      {{"--png=a", "--png=b"}, {.png = "'b'"}},
      // options among the operands, which keep their order; "-" is an operand
      {{"F", "-a", "--png=x", "G"}, {.ansi = true, .png = "'x'", .operands = {"F", "G"}}},
      {{"-", "-a", "-"}, {.ansi = true, .operands = {"-", "-"}}},
      {{""}, {.operands = {""}}},
      // "--" ends them and is dropped; only the first
      {{"-a", "--", "-F", "--ice"}, {.ansi = true, .operands = {"-F", "--ice"}}},
      {{"F", "--", "--", "x"}, {.operands = {"F", "--", "x"}}},
      {{"--"}, {}},
      // a long option by any prefix that names it alone
      {{"--ic", "--an", "F"}, {.ansi = true, .ice = true, .operands = {"F"}}},
      // whole numbers, both ends of the range; lists keep every value in order
      {{"-j", "1", "--jobs=64"}, {.jobs = 64}},
      {{"-j7", "F"}, {.jobs = 7, .operands = {"F"}}},
      {{"--ignore", "a", "F", "--ignore=b"}, {.ignore = {"a", "b"}, .operands = {"F"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read(c.args);
    ASSERT_FALSE(line.exit) << line.exit->err;
    EXPECT_EQ(reading_of(line), c.expected);
  }
}

TEST(OptionReader, AFaultIsOneLineThenAPointerToHelpWithExitCode1) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "prog: unknown option '--bogus'"},
      {{"--bogus=1"}, "prog: unknown option '--bogus'"},
      {{"--i"}, "prog: option '--i' is ambiguous; possibilities: '--ice' '--ignore'"},
      {{"--i=x"}, "prog: option '--i' is ambiguous; possibilities: '--ice' '--ignore'"},
      {{"-x"}, "prog: unknown option '-x'"},
      {{"-ax"}, "prog: unknown option '-x'"},
      {{"-FILE"}, "prog: unknown option '-F'"},
      {{"--png"}, "prog: option '--png' needs a value"},
      {{"-a", "-w"}, "prog: option '-w' needs a value"},
      {{"--ice=yes", "F"}, "prog: option '--ice' takes no value"},
      {{"F", "--ice=", "G"}, "prog: option '--ice' takes no value"},
      {{"-j", "0"}, "prog: option '--jobs' takes a whole number from 1 to 64, not '0'"},
      {{"--jobs=65"}, "prog: option '--jobs' takes a whole number from 1 to 64, not '65'"},
      {{"-j", "4x"}, "prog: option '--jobs' takes a whole number from 1 to 64, not '4x'"},
      {{"--jobs="}, "prog: option '--jobs' takes a whole number from 1 to 64, not ''"},
      {{"-j", "99999999999"},
       "prog: option '--jobs' takes a whole number from 1 to 64, not '99999999999'"},
      // the first fault is the one answered
      {{"--bogus", "-x"}, "prog: unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read(c.args);
    ASSERT_TRUE(line.exit);
    EXPECT_EQ(line.exit->code, 1);
    EXPECT_EQ(line.exit->out, "");
    EXPECT_EQ(line.exit->err, c.error + "\nTry 'prog --help' for more information.\n");
  }
}

TEST(OptionReader, HelpWinsOverEverythingThenVersion) {
  const std::string usage = read({"--help"}).exit->out;
  const std::string version = "prog 2.5\nCopyright (C) 2026 Someone.\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-h"}, usage},
      {{"F", "--help"}, usage},
      {{"--bogus", "--help"}, usage},
      {{"-j", "0", "-h"}, usage},
      {{"-ah"}, usage},
      {{"--png", "x", "-hx"}, usage},
      {{"-Vh"}, usage},
      {{"--he"}, usage},
      {{"--version"}, version},
      {{"-V"}, version},
      {{"--bogus", "-V", "F"}, version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read(c.args);
    ASSERT_TRUE(line.exit);
    EXPECT_EQ(line.exit->code, 0);
    EXPECT_EQ(line.exit->out, c.out);
    EXPECT_EQ(line.exit->err, "");
  }
  // --help read as the value of an option, or after "--", is no option
  EXPECT_EQ(read({"--png", "--help"}).options.png, "--help");
  EXPECT_EQ(read({"--", "--help"}).operands, std::vector<std::string>{"--help"});
}

TEST(OptionReader, UsageListsEveryOptionOnOneAlignedLine) {
  EXPECT_EQ(read({"-h"}).exit->out,
            "Usage: prog [OPTION]... FILE...\n"
            "  or:  prog --list [OPTION]... DIR\n"
            "Does things.\n"
            "\n"
            "Options:\n"
            "  -a, --ansi            act on escape sequences\n"
            "      --ice             bright backgrounds\n"
            "      --png FILE        write a picture\n"
            "  -w, --font-width 8|9  cell width\n"
            "  -j, --jobs N          at once\n"
            "      --ignore RULE     leave a rule out\n"
            "  -h, --help            show this help and exit\n"
            "  -V, --version         show the version and exit\n");
}

TEST(OptionReader, AProgramWithoutOperandsRefusesTheFirstOne) {
  constexpr CommandSyntax<TestOptions> kNone{{.name = "cfg", .version = "1"}, kTable};
  const std::string usage = read_command_line(kNone, std::vector<std::string>{"-h"}).exit->out;
  EXPECT_TRUE(usage.starts_with("Usage: cfg [OPTION]...\n\nOptions:\n")) << usage;
  const std::string try_help = "Try 'cfg --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  };
  const Case cases[] = {
      {{"BBS"}, "BBS"},
      {{"-a", "BBS", "X"}, "BBS"},
      {{"--", "-a"}, "-a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read_command_line(kNone, c.args);
    ASSERT_TRUE(line.exit);
    EXPECT_EQ(line.exit->code, 1);
    EXPECT_EQ(line.exit->err, "cfg: unexpected argument '" + c.refused + "'\n" + try_help);
  }
  EXPECT_FALSE(read_command_line(kNone, std::vector<std::string>{"--"}).exit);
  EXPECT_EQ(read_command_line(kNone, std::vector<std::string>{"BBS", "--help"}).exit->out, usage);
  EXPECT_EQ(read_command_line(kNone, std::vector<std::string>{"-V", "BBS"}).exit->out, "cfg 1\n");
}

// A table with the other kinds of rows: a pair of opposites, a value the program reads
// into its own type, and relations between the options.
struct PairOptions : StandardOptions {
  std::optional<bool> colour;
  std::optional<long> speed;
  bool list = false;
  bool all = false;
};

std::string read_speed(std::string_view value, PairOptions& o) {
  if (value != "slow" && value != "fast")
    return "takes slow or fast, not '" + std::string(value) + "'";
  o.speed = value == "slow" ? 300 : 9600;
  return {};
}

constexpr Option<PairOptions> kPairTable[] = {
    {"colour", 'c', {}, "in colour", Switch<PairOptions>{&PairOptions::colour, true}},
    {"no-colour", 0, {}, "in black and white", Switch<PairOptions>{&PairOptions::colour, false}},
    {"speed", 0, "S", "slow or fast", ValueReader<PairOptions>{read_speed}},
    {"list", 'l', {}, "list instead", &PairOptions::list},
    {"all", 0, {}, "every one", &PairOptions::all},
    kHelpOption<PairOptions>,
};

constexpr OptionRelation kPairRelations[] = {
    {"all", Relation::kNeedsOneOf, {"list"}},
    {"list", Relation::kGoesWithNoneOf, {"speed", "colour", "no-colour"}, ": it shows nothing"},
};

constexpr CommandSyntax<PairOptions> kPairSyntax{
    {.name = "prog", .version = "1", .takes_operands = true}, kPairTable, kPairRelations};

TEST(OptionReader, OfAPairOfOppositesTheLastWinsAndAReadValueIsCheckedOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string outcome;  // "colour=1 speed=9600", or the fault
  };
  const Case cases[] = {
      {{}, "colour=none speed=none"},
      {{"-c"}, "colour=1 speed=none"},
      {{"--colour", "--no-colour"}, "colour=0 speed=none"},
      {{"--no-colour", "-c", "F"}, "colour=1 speed=none"},
      {{"--no-c"}, "colour=0 speed=none"},
      {{"--speed=fast"}, "colour=none speed=9600"},
      {{"--speed", "slow", "--speed", "fast"}, "colour=none speed=9600"},
      {{"--speed", "medium"}, "prog: option '--speed' takes slow or fast, not 'medium'"},
      {{"--speed", "x", "--speed", "fast"}, "prog: option '--speed' takes slow or fast, not 'x'"},
      {{"--colour=yes"}, "prog: option '--colour' takes no value"},
      {{"--co"}, "colour=1 speed=none"},
      {{"--all", "F"}, "prog: option '--all' needs --list"},
      {{"-l", "--all"}, "colour=none speed=none"},
      {{"-l", "--no-colour"},
       "prog: option '--list' does not go with --speed, --colour or "
       "--no-colour: it shows nothing"},
      {{"--speed=slow", "-l"},
       "prog: option '--list' does not go with --speed, --colour or "
       "--no-colour: it shows nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<PairOptions> line = read_command_line(kPairSyntax, c.args);
    std::string outcome;
    if (line.exit) {
      outcome = line.exit->err.substr(0, line.exit->err.find('\n'));
    } else {
      const PairOptions& o = line.options;
      outcome = "colour=" + (o.colour ? std::to_string(*o.colour) : "none") +
                " speed=" + (o.speed ? std::to_string(*o.speed) : "none");
    }
    EXPECT_EQ(outcome, c.outcome);
  }
}

}  // namespace
}  // namespace tincta
