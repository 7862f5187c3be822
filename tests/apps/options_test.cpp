// The option reader on a table of its own, with options that take values (as the
// viewer's later options will): the forms of a value, grouped flags, where the options
// end, the faults, and the usage's layout.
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
};

constexpr Option<TestOptions> kTable[] = {
    {"ansi", 'a', {}, "act on escape sequences", &TestOptions::ansi},
    {"ice", 0, {}, "bright backgrounds", &TestOptions::ice},
    {"png", 0, "FILE", "write a picture", &TestOptions::png},
    {"font-width", 'w', "8|9", "cell width", &TestOptions::width},
    kHelpOption<TestOptions>,
    kVersionOption<TestOptions>,
};

constexpr CommandSyntax<TestOptions> kSyntax{
    {.name = "prog", .version = "2.5", .operands = "FILE", .summary = "Does things."}, kTable};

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
  std::vector<std::string> operands{};
  friend bool operator==(const Reading&, const Reading&) = default;
};

Reading reading_of(const CommandLine<TestOptions>& line) {
  return {line.options.ansi, line.options.ice, shown(line.options.png), shown(line.options.width),
          line.operands};
}

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  out << "ansi=" << r.ansi << " ice=" << r.ice << " png=" << r.png << " width=" << r.width
      << " operands:";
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
      // the first operand ends the options
      {{"F", "-a", "--png=x"}, {.operands = {"F", "-a", "--png=x"}}},
      {{"-", "-a"}, {.operands = {"-", "-a"}}},
      {{""}, {.operands = {""}}},
      // "--" ends them too and is dropped; only the first
      {{"-a", "--", "-F"}, {.ansi = true, .operands = {"-F"}}},
      {{"--", "--", "x"}, {.operands = {"--", "x"}}},
      {{"--"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read(c.args);
    ASSERT_FALSE(line.exit) << line.exit->err;
    EXPECT_EQ(reading_of(line), c.expected);
  }
}

TEST(OptionReader, AFaultIsOneLineThenTheUsageWithExitCode1) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "prog: unknown option '--bogus'"},
      {{"--bogus=1"}, "prog: unknown option '--bogus'"},
      {{"--ic"}, "prog: unknown option '--ic'"},  // no abbreviations
      {{"-x"}, "prog: unknown option '-x'"},
      {{"-ax"}, "prog: unknown option '-x'"},
      {{"-FILE"}, "prog: unknown option '-F'"},
      {{"--png"}, "prog: option '--png' needs a value"},
      {{"-a", "-w"}, "prog: option '-w' needs a value"},
      {{"--ice=yes", "F"}, "prog: option '--ice' takes no value"},
      {{"--help=yes"}, "prog: option '--help' takes no value"},
      // read from the left: a fault before --help is answered first
      {{"--bogus", "--help"}, "prog: unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read(c.args);
    ASSERT_TRUE(line.exit);
    EXPECT_EQ(line.exit->code, 1);
    EXPECT_EQ(line.exit->out, "");
    EXPECT_EQ(line.exit->err, c.error + "\n" + read({"--help"}).exit->out);
  }
}

TEST(OptionReader, HelpAndVersionAreAnsweredAsSoonAsRead) {
  const std::string usage = read({"--help"}).exit->out;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-h"}, usage},        {{"--help", "F"}, usage},       {{"--help", "--bogus"}, usage},
      {{"-ah"}, usage},       {{"--png", "x", "-hx"}, usage}, {{"--version"}, "prog 2.5\n"},
      {{"-V"}, "prog 2.5\n"}, {{"-Vh"}, "prog 2.5\n"},        {{"--help", "--version"}, usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read(c.args);
    ASSERT_TRUE(line.exit);
    EXPECT_EQ(line.exit->code, 0);
    EXPECT_EQ(line.exit->out, c.out);
    EXPECT_EQ(line.exit->err, "");
  }
  // --help read as the value of an option is a value
  EXPECT_EQ(read({"--png", "--help"}).options.png, "--help");
}

TEST(OptionReader, UsageListsEveryOptionOnOneAlignedLine) {
  EXPECT_EQ(read({"-h"}).exit->out,
            "Usage: prog [OPTION]... FILE\n"
            "Does things.\n"
            "\n"
            "Options:\n"
            "  -a, --ansi            act on escape sequences\n"
            "      --ice             bright backgrounds\n"
            "      --png FILE        write a picture\n"
            "  -w, --font-width 8|9  cell width\n"
            "  -h, --help            show this help and exit\n"
            "  -V, --version         show the version and exit\n");
}

TEST(OptionReader, AProgramWithoutOperandsRefusesTheFirstOne) {
  constexpr CommandSyntax<TestOptions> kNone{{.name = "cfg", .version = "1"}, kTable};
  const std::string usage = read_command_line(kNone, std::vector<std::string>{"-h"}).exit->out;
  EXPECT_TRUE(usage.starts_with("Usage: cfg [OPTION]...\n\nOptions:\n")) << usage;
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  };
  const Case cases[] = {
      {{"BBS"}, "BBS"},
      {{"-a", "BBS", "X"}, "BBS"},
      {{"--", "-a"}, "-a"},
      {{"BBS", "--help"}, "BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine<TestOptions> line = read_command_line(kNone, c.args);
    ASSERT_TRUE(line.exit);
    EXPECT_EQ(line.exit->code, 1);
    EXPECT_EQ(line.exit->err, "cfg: unexpected argument '" + c.refused + "'\n" + usage);
  }
  EXPECT_FALSE(read_command_line(kNone, std::vector<std::string>{"--"}).exit);
  EXPECT_EQ(read_command_line(kNone, std::vector<std::string>{"-V", "BBS"}).exit->out, "cfg 1\n");
}

}  // namespace
}  // namespace tincta
