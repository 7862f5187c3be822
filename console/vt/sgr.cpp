#include "console/vt/sgr.h"

#include <array>
#include <string_view>

namespace tincta {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// The VGA text-mode palette, DOS colour order.
constexpr Rgb kVgaPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

void AppendParam(std::string& out, int n) {
  if (!out.empty()) out.push_back(';');
  AppendDecimal(out, n);
}

// fg: 38, bg: 48.
void AppendRgb(std::string& out, int base, int dos) {
  const Rgb& c = kVgaPalette[dos];
  AppendParam(out, base);
  AppendParam(out, 2);
  AppendParam(out, c.r);
  AppendParam(out, c.g);
  AppendParam(out, c.b);
}

void AppendFg(std::string& params, int fg, ColourDepth depth) {
  if (fg == Pen::kDefault) {
    AppendParam(params, 39);
  } else if (depth == ColourDepth::kTrueColour) {
    AppendRgb(params, 38, fg);
  } else {
    const int ansi = AnsiIndex(fg);
    AppendParam(params, ansi < 8 ? 30 + ansi : 90 + ansi - 8);
  }
}

void AppendBg(std::string& params, int bg, ColourDepth depth) {
  if (bg == Pen::kDefault) {
    AppendParam(params, 49);
  } else if (depth == ColourDepth::kTrueColour) {
    AppendRgb(params, 48, bg);
  } else {
    AppendParam(params, 40 + AnsiIndex(bg));
  }
}

// The parameters that set `to` after a reset.
std::string FromReset(const Pen& to, ColourDepth depth) {
  std::string params = "0";
  if (to.fg != Pen::kDefault) AppendFg(params, to.fg, depth);
  if (to.bg != Pen::kDefault) AppendBg(params, to.bg, depth);
  if (to.blink) AppendParam(params, 5);
  return params;
}

}  // namespace

void AppendDecimal(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out.push_back(digits[--len]);
}

Pen PenFor(std::uint8_t attr, bool plain) {
  if (plain) return Pen{};
  return Pen{attr & 0x0F, (attr >> 4) & 0x07, (attr & 0x80) != 0};
}

void AppendSgr(std::string& out, const std::optional<Pen>& from, const Pen& to, ColourDepth depth) {
  if (from && *from == to) return;
  std::string params;
  if (!from) {
    params = FromReset(to, depth);
  } else {
    if (from->fg != to.fg) AppendFg(params, to.fg, depth);
    if (from->bg != to.bg) AppendBg(params, to.bg, depth);
    if (from->blink != to.blink) AppendParam(params, to.blink ? 5 : 25);
    std::string reset = FromReset(to, depth);
    if (reset.size() < params.size()) params = std::move(reset);
  }
  out += "\x1b[";
  out += params;
  out += 'm';
}

}  // namespace tincta
