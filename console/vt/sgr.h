// DOS colours on a terminal: the pen (foreground, background, blink) an attribute byte
// stands for, and the shortest SGR sequence that changes one pen into another. DOS 1
// blue is ANSI 4, DOS 4 red is ANSI 1, DOS 6 brown is ANSI 3; bright foregrounds are
// SGR 90-97, never bold; blink is SGR 5. The exact VGA colours go out as 24-bit SGR
// where the terminal has them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tincta {

struct Pen {
  static constexpr int kDefault = -1;  // the terminal's own colour
  int fg = kDefault;                   // DOS colour 0-15
  int bg = kDefault;                   // DOS colour 0-7 (0-15 with ice colours)
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The pen of an attribute; a plain cell takes the terminal's default colours. With `ice`
// (ice colours) the blink bit gives a bright background instead of blinking.
Pen pen_for(std::uint8_t attr, bool plain, bool ice = false);

// The ANSI colour index (0-7, +8 for bright) of a DOS colour 0-15.
constexpr int ansi_index(int dos) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[dos & 7] | (dos & 8);
}

// Appends n (0 or more) in decimal, as the numbers of control sequences are written.
void append_decimal(std::string& out, int n);

enum class ColourDepth { kSixteen, kTrueColour };

// Appends the SGR sequence that turns the pen `from` (nullopt: not known) into `to`;
// nothing when they are the same.
void append_sgr(std::string& out, const std::optional<Pen>& from, const Pen& to, ColourDepth depth);

}  // namespace tincta
