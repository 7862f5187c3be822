/*
 * Turns a change of pen into one SGR sequence appended to the caller's string. When the old pen is
 * known and the terminal has colours, two parameter lists are built, the differences alone and a
 * reset followed by the whole new pen, and the shorter one goes out. The helpers add to a list
 * joined by semicolons, and the colour depth decides how each spells a colour and whether
 * brightness travels as bold. The only shared state is a table of 24-bit parameters, built on
 * first use and read-only afterwards.
 */
#include "console/vt/sgr.h"

#include <array>
#include <string_view>

#include "console/vga_look.h"

namespace tincta {
namespace {

void append_param(std::string& out, int n) {
  if (!out.empty()) out.push_back(';');
  append_decimal(out, n);
}

// The 24-bit SGR parameters of each VGA colour, written once: "38;2;r;g;b" (fg) and
// "48;2;r;g;b" (bg).
struct RgbParams {
  std::array<std::string, 16> fg, bg;
};

const RgbParams& rgb_params() {
  static const RgbParams params = [] {
    RgbParams p;
    for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
      for (const int base : {38, 48}) {
        std::string& s = base == 38 ? p.fg[i] : p.bg[i];
        for (const int n :
             {base, 2, int{kVgaPalette[i].r}, int{kVgaPalette[i].g}, int{kVgaPalette[i].b}}) {
          append_param(s, n);
        }
      }
    }
    return p;
  }();
  return params;
}

// fg: 38, bg: 48.
void append_rgb(std::string& out, int base, int dos) {
  const RgbParams& p = rgb_params();
  if (!out.empty()) out.push_back(';');
  out += base == 38 ? p.fg[static_cast<std::size_t>(dos)] : p.bg[static_cast<std::size_t>(dos)];
}

// At the other depths the colour parameter itself carries the brightness, so bold stays off.
bool bold(const Pen& pen, ColourDepth depth) {
  const bool by_bold = depth == ColourDepth::kNone || depth == ColourDepth::kBoldBright;
  return by_bold && pen.fg != Pen::kDefault && pen.fg >= 8;
}

void append_fg(std::string& params, int fg, ColourDepth depth) {
  if (fg == Pen::kDefault) {
    append_param(params, 39);
  } else if (depth == ColourDepth::kTrueColour) {
    append_rgb(params, 38, fg);
  } else if (depth == ColourDepth::kBoldBright) {
    append_param(params, 30 + (ansi_index(fg) & 7));  // the brightness is the bold
  } else {
    // Bright red, DOS 12, is ANSI 9 and becomes 90 + 9 - 8 = 91.
    const int ansi = ansi_index(fg);
    append_param(params, ansi < 8 ? 30 + ansi : 90 + ansi - 8);
  }
}

// The same foreground as far as the colour parameter goes (bold aside).
bool same_fg_colour(int a, int b, ColourDepth depth) {
  // With bold as brightness, DOS 4 and 12 both give 31, so a change between them needs only 1 or
  // 22.
  if (depth != ColourDepth::kBoldBright || a == Pen::kDefault || b == Pen::kDefault) return a == b;
  return (a & 7) == (b & 7);
}

void append_bg(std::string& params, int bg, ColourDepth depth) {
  if (bg == Pen::kDefault) {
    append_param(params, 49);
  } else if (depth == ColourDepth::kTrueColour) {
    append_rgb(params, 48, bg);
  } else {
    const int ansi = ansi_index(bg);
    append_param(params, ansi < 8 ? 40 + ansi : 100 + ansi - 8);
  }
}

// The parameters that set `to` after a reset.
std::string from_reset(const Pen& to, ColourDepth depth) {
  std::string params = "0";
  if (bold(to, depth)) append_param(params, 1);
  // Default colours add nothing here, since the leading 0 has already restored them.
  if (depth != ColourDepth::kNone) {
    if (to.fg != Pen::kDefault) append_fg(params, to.fg, depth);
    if (to.bg != Pen::kDefault) append_bg(params, to.bg, depth);
  }
  if (to.blink) append_param(params, 5);
  return params;
}

}  // namespace

void append_decimal(std::string& out, int n) {
  char digits[12];
  int len = 0;
  // Digits come out lowest first and are copied back reversed; testing at the end lets 0 still
  // write one digit.
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out.push_back(digits[--len]);
}

ColourDepth colour_depth_for(int colours, bool bright_by_bold, bool true_colour) {
  // No colours wins over the true-colour flag, so this test must come first.
  if (colours <= 0) return ColourDepth::kNone;
  if (true_colour) return ColourDepth::kTrueColour;
  return bright_by_bold ? ColourDepth::kBoldBright : ColourDepth::kSixteen;
}

void append_sgr(std::string& out, const std::optional<Pen>& from, const Pen& to,
                ColourDepth depth) {
  if (from && *from == to) return;
  std::string params;
  // A terminal without colours may know no SGR but 0, 1 and 5: always from a reset.
  if (!from || depth == ColourDepth::kNone) {
    params = from_reset(to, depth);
  } else {
    if (bold(*from, depth) != bold(to, depth)) append_param(params, bold(to, depth) ? 1 : 22);
    if (!same_fg_colour(from->fg, to.fg, depth)) append_fg(params, to.fg, depth);
    if (from->bg != to.bg) append_bg(params, to.bg, depth);
    if (from->blink != to.blink) append_param(params, to.blink ? 5 : 25);
    std::string reset = from_reset(to, depth);
    // Going from blinking colours to the default pen, "39;49;25" loses to "0"; on a tie the
    // differences stay.
    if (reset.size() < params.size()) params = std::move(reset);
  }
  out += "\x1b[";
  out += params;
  out += 'm';
}

}  // namespace tincta
