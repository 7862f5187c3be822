#include "console/vt/sgr.h"

#include <array>
#include <cstring>
#include <string_view>

#include "console/vga_look.h"

namespace tincta {
namespace {

// The parameters of one SGR sequence, gathered in place: a pen's change is asked for at
// every colour change of a stream or a screen, so nothing here allocates.
class Params {
 public:
  void add(std::string_view param) {
    if (len_ > 0) text_[len_++] = ';';
    std::memcpy(text_.data() + len_, param.data(), param.size());
    len_ += param.size();
  }
  std::size_t size() const { return len_; }
  std::string_view text() const { return {text_.data(), len_}; }

 private:
  // The longest: "0;1;38;2;255;255;255;48;2;255;255;255;5". Left uninitialised: only
  // the first len_ bytes are ever read.
  std::array<char, 48> text_;
  std::size_t len_ = 0;
};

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
          if (!s.empty()) s.push_back(';');
          append_decimal(s, n);
        }
      }
    }
    return p;
  }();
  return params;
}

bool bold(const Pen& pen, ColourDepth depth) {
  const bool by_bold = depth == ColourDepth::kNone || depth == ColourDepth::kBoldBright;
  return by_bold && pen.fg != Pen::kDefault && pen.fg >= 8;
}

std::string_view fg_param(int fg, ColourDepth depth) {
  if (fg == Pen::kDefault) return "39";
  const auto dos = static_cast<std::size_t>(fg);
  if (depth == ColourDepth::kTrueColour) return rgb_params().fg[dos];
  const int ansi = ansi_index(fg);
  // With bright by bold the brightness is the bold.
  const int index = depth == ColourDepth::kBoldBright ? ansi & 7 : ansi;
  return kSgrForeground[static_cast<std::size_t>(index)];
}

// The same foreground as far as the colour parameter goes (bold aside).
bool same_fg_colour(int a, int b, ColourDepth depth) {
  if (depth != ColourDepth::kBoldBright || a == Pen::kDefault || b == Pen::kDefault) return a == b;
  return (a & 7) == (b & 7);
}

std::string_view bg_param(int bg, ColourDepth depth) {
  if (bg == Pen::kDefault) return "49";
  if (depth == ColourDepth::kTrueColour) return rgb_params().bg[static_cast<std::size_t>(bg)];
  return kSgrBackground[static_cast<std::size_t>(ansi_index(bg))];
}

// The parameters that set `to` after a reset, or only their length when `params` is
// null.
std::size_t from_reset(const Pen& to, ColourDepth depth, Params* params) {
  std::size_t length = 0;
  auto add = [&](std::string_view param) {
    length += (length > 0 ? 1 : 0) + param.size();
    if (params != nullptr) params->add(param);
  };
  add("0");
  if (bold(to, depth)) add("1");
  if (depth != ColourDepth::kNone) {
    if (to.fg != Pen::kDefault) add(fg_param(to.fg, depth));
    if (to.bg != Pen::kDefault) add(bg_param(to.bg, depth));
  }
  if (to.blink) add("5");
  return length;
}

}  // namespace

void append_decimal(std::string& out, int n) {
  if (n >= 0 && n < 10) {
    out.push_back(static_cast<char>('0' + n));
    return;
  }
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  char text[12];
  for (int i = 0; i < len; ++i) text[i] = digits[len - 1 - i];
  out.append(text, static_cast<std::size_t>(len));
}

ColourDepth colour_depth_for(int colours, bool bright_by_bold, bool true_colour) {
  if (colours <= 0) return ColourDepth::kNone;
  if (true_colour) return ColourDepth::kTrueColour;
  return bright_by_bold ? ColourDepth::kBoldBright : ColourDepth::kSixteen;
}

void append_sgr(std::string& out, const std::optional<Pen>& from, const Pen& to,
                ColourDepth depth) {
  if (from && *from == to) return;
  Params params;
  // A terminal without colours may know no SGR but 0, 1 and 5: always from a reset.
  if (!from || depth == ColourDepth::kNone) {
    from_reset(to, depth, &params);
  } else {
    if (bold(*from, depth) != bold(to, depth)) params.add(bold(to, depth) ? "1" : "22");
    if (!same_fg_colour(from->fg, to.fg, depth)) params.add(fg_param(to.fg, depth));
    if (from->bg != to.bg) params.add(bg_param(to.bg, depth));
    if (from->blink != to.blink) params.add(to.blink ? "5" : "25");
    if (from_reset(to, depth, nullptr) < params.size()) {
      params = Params{};
      from_reset(to, depth, &params);
    }
  }
  out += "\x1b[";
  out += params.text();
  out += 'm';
}

}  // namespace tincta
