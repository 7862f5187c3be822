#include "tools/sampleart/ice_art.h"

#include <string_view>

namespace tincta {
namespace {

constexpr std::string_view kEsc = "\x1b[";
constexpr int kWidth = 72;

std::string sgr(std::string_view params) {
  return std::string(kEsc) + std::string(params) + "m";
}

// One row of the eight bright backgrounds (the blink bit over backgrounds 0-7), nine
// cells each, from 0 to 7 or back.
std::string bands(bool reversed) {
  std::string row = "    ";
  for (int i = 0; i < 8; ++i) {
    const int bg = reversed ? 7 - i : i;
    row += sgr("0;5;4" + std::to_string(bg));
    row += std::string(9, ' ');
  }
  return row + sgr("0") + "\r\n";
}

// `text` centred on a row of kWidth cells in the attribute `params`.
std::string centred(std::string_view params, std::string_view text) {
  const std::size_t left = (kWidth - text.size()) / 2;
  return "    " + sgr(params) + std::string(left, ' ') + std::string(text) +
         std::string(kWidth - left - text.size(), ' ') + sgr("0") + "\r\n";
}

// Shades from light to full in white on a bright background, then back.
std::string shades() {
  std::string row = "    " + sgr("0;1;37;5;41");
  const std::string_view ramp = "\xB0\xB1\xB2\xDB";
  for (int i = 0; i < kWidth / 8; ++i)
    row += std::string(ramp) + std::string(ramp.rbegin(), ramp.rend());
  return row + sgr("0") + "\r\n";
}

}  // namespace

Sauce ice_art_record() {
  Sauce s;
  s.title = "Ice colours";
  s.author = "Tincta";
  s.group = "Samples";
  s.date = SauceDate{2024, 1, 31};
  s.data_type = kSauceCharacter;
  s.file_type = 1;  // ANSI
  s.width = 80;
  s.height = 8;
  s.ice = true;
  s.spacing = LetterSpacing::k9;
  s.font = "IBM VGA";
  return s;
}

std::string ice_art_file() {
  std::string art = sgr("0") + "\r\n";
  art += bands(false);
  art += centred("0;1;37;5;44", "ICE COLOURS");
  art += centred("0;30;5;46", "the blink bit makes a bright background");
  art += shades();
  art += centred("0;30;5;43", "shown so with --ice, or by this file's own SAUCE record");
  art += bands(true);
  art += sgr("0") + "\r\n";
  Sauce s = ice_art_record();
  s.file_size = static_cast<std::uint32_t>(art.size());
  return art + "\x1a" + encode_sauce(s);
}

}  // namespace tincta
