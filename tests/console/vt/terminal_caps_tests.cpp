// The terminal's capabilities: the rules from TERM, COLORTERM and a description (a table
// over fake descriptions modelled on real ones), and real lookups of the descriptions
// installed in the system's terminfo database.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "console/vt/terminal_caps.h"

namespace tincta {

// Capabilities in one line, false ones left out: "known usable bce csr indn rin 256".
std::string Describe(const TerminalCaps& caps) {
  std::string out;
  const auto add = [&out](bool on, const char* word) {
    if (!on) return;
    if (!out.empty()) out += ' ';
    out += word;
  };
  add(caps.known, "known");
  add(caps.usable, "usable");
  add(caps.bce, "bce");
  add(caps.scroll_region, "csr");
  add(caps.scroll_up_n, "indn");
  add(caps.scroll_down_n, "rin");
  add(true, std::to_string(caps.colours).c_str());
  add(caps.bright_by_bold, "bold");
  add(caps.true_colour, "rgb");
  return out;
}

void PrintTo(const TerminalCaps& caps, std::ostream* os) {
  *os << Describe(caps);
}

namespace {

// A terminfo description as data.
struct Description {
  std::set<std::string> flags;
  std::map<std::string, int> numbers;
  std::map<std::string, std::string> strings;
};

class FakeTerminfo final : public TerminfoQuery {
 public:
  explicit FakeTerminfo(const Description& d) : d_(d) {}
  bool flag(const char* name) const override { return d_.flags.count(name) != 0; }
  std::optional<int> number(const char* name) const override {
    const auto it = d_.numbers.find(name);
    if (it == d_.numbers.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> string(const char* name) const override {
    const auto it = d_.strings.find(name);
    if (it == d_.strings.end()) return std::nullopt;
    return it->second;
  }

 private:
  const Description& d_;
};

const std::map<std::string, std::string> kAnsiStrings = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"indn", "\x1b[%p1%dS"},
    {"rin", "\x1b[%p1%dT"},
};

Description With(Description d, const std::string& flag) {
  d.flags.insert(flag);
  return d;
}

Description Without(Description d, const std::string& cap) {
  d.flags.erase(cap);
  d.numbers.erase(cap);
  d.strings.erase(cap);
  return d;
}

Description Colours(Description d, int colours) {
  d.numbers["colors"] = colours;
  return d;
}

TEST(TerminalCaps, FollowTermColortermAndTheDescription) {
  const Description xterm256 = {{"bce"}, {{"colors", 256}}, kAnsiStrings};
  const Description xterm8 = Colours(xterm256, 8);
  const Description screen = Colours(Without(xterm256, "bce"), 8);
  const Description screen256 = Without(xterm256, "bce");
  const Description linux_console = Without(Without(xterm8, "indn"), "rin");
  Description rgb_number = xterm256;
  rgb_number.numbers["RGB"] = 8;
  Description rgb_string = xterm256;
  rgb_string.strings["RGB"] = "8/8/8";
  // vt100: no colours, no bce, padding after its sequences.
  const Description vt100 = {
      {}, {}, {{"cup", "\x1b[%i%p1%d;%p2%dH$<5>"}, {"csr", "\x1b[%i%p1%d;%p2%dr"}}};
  const Description dumb = {{"am"}, {{"cols", 80}}, {{"ind", "\n"}}};
  // An ADM-3A style terminal: cursor addressing, but not in the ANSI form.
  const Description adm3a = {{}, {}, {{"cup", "\x1b=%p1%' '%+%c%p2%' '%+%c"}}};
  Description eight_bit = Colours(Without(xterm256, "bce"), -1);
  eight_bit.strings["cup"] = "\x9b%i%p1%d;%p2%dH";

  const struct {
    const char* term;
    const char* colorterm;
    std::optional<Description> description;
    const char* expected;
  } cases[] = {
      // TERM unset or unknown: the xterm behaviour, 24-bit colour only through COLORTERM.
      {"", "", std::nullopt, "usable bce csr indn rin 16"},
      {"", "truecolor", std::nullopt, "usable bce csr indn rin 16 rgb"},
      {"no-such-terminal", "24bit", std::nullopt, "usable bce csr indn rin 16 rgb"},
      {"no-such-terminal", "yes", std::nullopt, "usable bce csr indn rin 16"},
      {"screen.no-such", "truecolor", std::nullopt, "usable bce csr indn rin 16"},
      {"dumb", "", std::nullopt, "bce csr indn rin 16"},
      // Described terminals.
      {"xterm-256color", "", xterm256, "known usable bce csr indn rin 256"},
      {"xterm-256color", "truecolor", xterm256, "known usable bce csr indn rin 256 rgb"},
      {"xterm-256color", "", With(xterm256, "Tc"), "known usable bce csr indn rin 256 rgb"},
      {"xterm-256color", "", rgb_number, "known usable bce csr indn rin 256 rgb"},
      {"xterm-256color", "", rgb_string, "known usable bce csr indn rin 256 rgb"},
      {"xterm-direct", "", With(Colours(xterm256, 1 << 24), "RGB"),
       "known usable bce csr indn rin 16777216 rgb"},
      {"xterm", "", xterm8, "known usable bce csr indn rin 16"},
      {"putty", "", xterm8, "known usable bce csr indn rin 8 bold"},
      {"xterm-16color", "", Colours(xterm256, 16), "known usable bce csr indn rin 16"},
      {"tmux-256color", "truecolor", screen256, "known usable csr indn rin 256 rgb"},
      // GNU screen and the Linux console: never 24-bit colour, whatever they are told.
      {"screen", "truecolor", screen, "known usable csr indn rin 8 bold"},
      {"screen-256color", "24bit", screen256, "known usable csr indn rin 256"},
      {"screen.xterm-256color", "truecolor", With(screen256, "Tc"),
       "known usable csr indn rin 256"},
      {"linux", "truecolor", linux_console, "known usable bce csr 8 bold"},
      {"linux-16color", "truecolor", Colours(linux_console, 16), "known usable bce csr 16 bold"},
      {"linux", "", std::nullopt, "usable bce csr indn rin 16 bold"},
      {"screensaver", "truecolor", xterm256, "known usable bce csr indn rin 256 rgb"},
      // Old and limited terminals.
      {"vt100", "truecolor", vt100, "known usable csr 0 bold"},
      {"ansi", "", Without(xterm8, "csr"), "known usable bce indn rin 8 bold"},
      {"vt220-8bit", "", eight_bit, "known usable csr indn rin 0 bold"},
      {"dumb", "truecolor", dumb, "known 0 bold"},
      {"adm3a", "", adm3a, "known 0 bold"},
  };
  for (const auto& c : cases) {
    std::optional<FakeTerminfo> terminfo;
    if (c.description) terminfo.emplace(*c.description);
    EXPECT_EQ(Describe(caps_for(c.term, c.colorterm, terminfo ? &*terminfo : nullptr)), c.expected)
        << "TERM=" << c.term << " COLORTERM=" << c.colorterm;
  }
}

TEST(TerminalCaps, UnknownTermIsTheXtermBehaviourTheBackEndAlwaysHad) {
  const TerminalCaps caps = caps_for("", "", nullptr);
  EXPECT_EQ(caps, TerminalCaps{});
  EXPECT_FALSE(caps.known);
  EXPECT_TRUE(caps.usable && caps.bce && caps.scroll_region && caps.scroll_up_n);
  EXPECT_EQ(caps.colours, 16);
  EXPECT_FALSE(caps.bright_by_bold);
}

// Real descriptions, as ncurses-base and ncurses-term install them.
struct RealCase {
  const char* term;
  const char* colorterm;
  const char* expected;
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << "TERM=" << c.term << " COLORTERM=" << c.colorterm;
}

class TerminfoDatabase : public testing::TestWithParam<RealCase> {};

TEST_P(TerminfoDatabase, GivesTheCapabilitiesOfTheInstalledDescription) {
  const RealCase& c = GetParam();
  const TerminalCaps caps = read_terminal_caps(c.term, c.colorterm, -1);
  const bool expect_known = std::string_view(c.expected).starts_with("known");
  if (expect_known && !caps.known) {
    GTEST_SKIP() << "no terminfo description of " << c.term << " is installed";
  }
  EXPECT_EQ(Describe(caps), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommonTerminals, TerminfoDatabase,
    testing::Values(RealCase{"xterm-256color", "", "known usable bce csr indn rin 256"},
                    RealCase{"xterm-256color", "truecolor",
                             "known usable bce csr indn rin 256 rgb"},
                    RealCase{"xterm", "", "known usable bce csr indn rin 16"},
                    RealCase{"xterm-direct", "", "known usable bce csr indn rin 16777216 rgb"},
                    RealCase{"screen", "truecolor", "known usable csr indn rin 8 bold"},
                    RealCase{"screen-256color", "truecolor", "known usable csr indn rin 256"},
                    RealCase{"tmux-256color", "truecolor", "known usable csr indn rin 256 rgb"},
                    RealCase{"linux", "truecolor", "known usable bce csr 8 bold"},
                    RealCase{"vt100", "", "known usable csr 0 bold"},
                    RealCase{"ansi", "", "known usable indn rin 8 bold"},
                    RealCase{"dumb", "", "known 0 bold"},
                    RealCase{"no-such-terminal-anywhere", "", "usable bce csr indn rin 16"},
                    RealCase{"", "24bit", "usable bce csr indn rin 16 rgb"}),
    [](const testing::TestParamInfo<RealCase>& param) {
      std::string name = *param.param.term ? param.param.term : "unset";
      if (*param.param.colorterm) name = name + "_" + param.param.colorterm;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(TerminfoDatabase, SaysWhetherTheTerminalInsertsLinesBlinksAndShowsTheCursorAgain) {
  const struct {
    const char* term;
    bool insert_lines, blink, cursor_normal;
  } cases[] = {
      {"xterm-256color", true, true, true},
      {"xterm-mono", true, false, false},
      {"vt100", false, true, false},
      {"screen", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminalCaps caps = read_terminal_caps(c.term, "", -1);
    if (!caps.known) continue;  // not installed
    EXPECT_EQ(caps.insert_lines, c.insert_lines);
    EXPECT_EQ(caps.blink, c.blink);
    EXPECT_EQ(caps.cursor_normal, c.cursor_normal);
  }
  const TerminalCaps unknown = caps_for("", "", nullptr);
  EXPECT_TRUE(unknown.insert_lines && unknown.blink && unknown.cursor_normal);
}

TEST(TerminfoDatabase, ReadsTheSameDescriptionAgainAfterAnother) {
  const TerminalCaps first = read_terminal_caps("linux", "", -1);
  if (!first.known) GTEST_SKIP() << "no terminfo description of linux is installed";
  read_terminal_caps("xterm-256color", "", -1);
  EXPECT_EQ(read_terminal_caps("linux", "", -1), first);
}

}  // namespace
}  // namespace tincta
