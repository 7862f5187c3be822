#include "console/vt/terminal_caps.h"

#include <algorithm>

namespace tincta {
namespace {

// Terminals whose behaviour the description cannot say, known by the TERM name's family.
// GNU screen and the Linux console garble or ignore 24-bit SGR, and COLORTERM reaches
// them unchanged from the terminal around them (or an ssh client's desktop). The Linux
// console takes SGR 90-97 as bold with 30-37 and keeps the bold through a later 30-37,
// so bright colours must be bold there (linux-16color's own setaf says so). Plain
// `xterm` is described with eight colours, but xterm and every terminal that sets
// TERM=xterm (containers do) has SGR 90-97, and many draw bold in the same colour.
struct Family {
  std::string_view name;
  bool no_true_colour;
  bool bright_by_bold;
  bool sixteen_colours;  // eight described colours are sixteen
};

constexpr Family kFamilies[] = {
    {"screen", true, false, false},
    {"linux", true, true, false},
    {"xterm", false, false, true},
};

// A colour count from which colour numbers are RGB values (direct colour).
constexpr int kDirectColours = 1 << 24;

// The capabilities the back end relies on as the control sequences it writes itself: a
// description counts as having one when it gives it as CSI ... <final>.
struct SequenceCap {
  const char* name;
  char final;
  bool TerminalCaps::*field;
};

constexpr SequenceCap kSequenceCaps[] = {
    {"cup", 'H', &TerminalCaps::usable},       {"csr", 'r', &TerminalCaps::scroll_region},
    {"indn", 'S', &TerminalCaps::scroll_up_n}, {"rin", 'T', &TerminalCaps::scroll_down_n},
    {"il", 'L', &TerminalCaps::insert_lines},  {"ich", '@', &TerminalCaps::insert_chars},
};

bool in_family(std::string_view term, std::string_view family) {
  if (!term.starts_with(family)) return false;
  const std::string_view rest = term.substr(family.size());
  return rest.empty() || rest[0] == '-' || rest[0] == '.';
}

const Family* family_of(std::string_view term) {
  for (const Family& family : kFamilies) {
    if (in_family(term, family.name)) return &family;
  }
  return nullptr;
}

// Without the padding old descriptions end their strings with ("$<5>", "$<2*/>").
std::string_view without_padding(std::string_view s) {
  while (s.ends_with('>')) {
    const auto start = s.rfind("$<");
    if (start == std::string_view::npos) break;
    s = s.substr(0, start);
  }
  return s;
}

bool has_csi(const TerminfoQuery& description, const char* name, char final) {
  const std::optional<std::string> value = description.string(name);
  if (!value) return false;
  const std::string_view s = without_padding(*value);
  const bool csi = s.starts_with("\x1b[") || s.starts_with("\x9b");
  return csi && s.back() == final;
}

// RGB (a flag, or a number or string of bits per colour) is ncurses' name, Tc tmux's.
bool describes_true_colour(const TerminfoQuery& description, int colours) {
  return description.flag("RGB") || description.number("RGB") || description.string("RGB") ||
         description.flag("Tc") || colours >= kDirectColours;
}

}  // namespace

TerminalCaps caps_for(std::string_view term, std::string_view colorterm,
                      const TerminfoQuery* description) {
  const Family* family = family_of(term);
  const bool true_colour_allowed = family == nullptr || !family->no_true_colour;
  const bool colorterm_true = colorterm == "truecolor" || colorterm == "24bit";
  TerminalCaps caps;
  if (description == nullptr) {
    caps.usable = term != "dumb";
    caps.true_colour = colorterm_true && true_colour_allowed;
  } else {
    caps.known = true;
    for (const SequenceCap& cap : kSequenceCaps) {
      caps.*cap.field = has_csi(*description, cap.name, cap.final);
    }
    caps.bce = description->flag("bce");
    caps.blink = description->string("blink").has_value();
    caps.cursor_normal = description->string("cnorm").has_value();
    caps.colours = std::max(description->number("colors").value_or(0), 0);
    caps.bright_by_bold = caps.colours < 16;
    caps.true_colour = caps.colours > 0 && true_colour_allowed &&
                       (colorterm_true || describes_true_colour(*description, caps.colours));
  }
  if (family != nullptr && family->sixteen_colours && caps.colours == 8) {
    caps.colours = 16;
    caps.bright_by_bold = false;
  }
  if (family != nullptr && family->bright_by_bold) caps.bright_by_bold = true;
  return caps;
}

}  // namespace tincta
