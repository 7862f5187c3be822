#include "tools/dialectforms/dialect_forms.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "shared/dialect_codes.h"

namespace tincta::testing_forms {
namespace {

// Glyphs that start no code in any dialect: letters, digits, blanks and the block and
// line glyphs of code page 437.
constexpr std::string_view kGlyphs =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;!?"
    "\xb0\xb1\xb2\xb3\xba\xbb\xbc\xc4\xc8\xc9\xcd\xdb\xdc\xdd\xde\xdf";

class Random {
 public:
  explicit Random(std::uint32_t seed) : s_(seed) {}
  std::uint32_t next(std::uint32_t n) {
    s_ = s_ * 1103515245u + 12345u;
    return (s_ >> 8) % n;
  }

 private:
  std::uint32_t s_;
};

// DOS colour to the ANSI order (and back: the order is its own inverse).
constexpr std::array<int, 8> kAnsi{0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::string_view kCtrlALetters = "KBGCRMYW";  // by DOS colour

std::string two_digits(int n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// The code that sets `attr` in `dialect`.
std::string attribute(std::uint8_t attr, Dialect dialect) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  switch (dialect) {
    case Dialect::kBoard: {
      std::string sgr = "\x1b[0;";
      if (fg & 8) sgr += "1;";
      return sgr + "3" + std::to_string(kAnsi[fg & 7]) + ";4" + std::to_string(kAnsi[bg]) + "m";
    }
    case Dialect::kCtrlA: {
      std::string codes = "\x01n";
      codes += {'\x01', kCtrlALetters[fg & 7]};
      if (fg & 8) codes += "\x01h";
      return codes + std::string{'\x01', static_cast<char>('0' + kAnsi[bg])};
    }
    case Dialect::kPcboard: {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      return std::string("@X") + kHex[bg] + kHex[fg];
    }
    case Dialect::kAvatar:
      return std::string{'\x16', '\x01', static_cast<char>(attr)};
    case Dialect::kHeart:
      for (std::size_t i = 0; i < kHeartColours.size(); ++i)
        if (kHeartColours[i] == attr) return std::string{'\x03', static_cast<char>('0' + i)};
      return "|" + two_digits(fg) + "|" + two_digits(16 + bg);
    case Dialect::kPipeExtended:
      return "|" + two_digits(fg) + "|" + two_digits(16 + bg);
  }
  return {};
}

// A move from column `from` to `to` (from 1) of row `row`, or empty where the dialect has
// none (the blanks are then written).
std::string move(int row, int from, int to, Dialect dialect) {
  switch (dialect) {
    case Dialect::kBoard:
      return "\x1b[" + std::to_string(to - from) + "C";
    case Dialect::kCtrlA:
      return std::string{'\x01', static_cast<char>(0x7F + to - from)};
    case Dialect::kPcboard:
      return "@POS:" + std::to_string(to) + "@";
    case Dialect::kAvatar:
      return std::string{'\x16', '\x08', static_cast<char>(row), static_cast<char>(to)};
    case Dialect::kPipeExtended:
      return "|[X" + two_digits(to);
    case Dialect::kHeart:
      return {};
  }
  return {};
}

}  // namespace

Picture make_picture(std::uint32_t seed, int rows) {
  Random random(seed);
  Picture picture;
  for (int y = 0; y < rows; ++y) {
    std::vector<PictureCell> row;
    while (static_cast<int>(row.size()) < kPictureCols) {
      const int left = kPictureCols - static_cast<int>(row.size());
      int run = 1 + static_cast<int>(random.next(12));
      const bool forced = row.empty() && (y == 1 || y == 3 || y == 5);
      if (forced) run = y == 1 ? 26 : y == 3 ? 13 : 10;
      run = std::min(run, left);
      PictureCell cell;
      if (random.next(6) == 0 && !forced) {
        cell = {' ', 0x07};  // a blank run: a move, where the dialect has one
      } else {
        cell.ch = static_cast<std::uint8_t>(kGlyphs[random.next(kGlyphs.size())]);
        cell.attr = static_cast<std::uint8_t>(random.next(16) | (random.next(8) << 4));
      }
      const bool same = random.next(2) == 0 || run >= 10;
      for (int i = 0; i < run; ++i) {
        row.push_back(cell);
        if (!same && cell.ch != ' ')
          cell.ch = static_cast<std::uint8_t>(kGlyphs[random.next(kGlyphs.size())]);
      }
    }
    picture.push_back(std::move(row));
  }
  return picture;
}

std::string picture_file(const Picture& picture, Dialect dialect) {
  std::string out;
  for (std::size_t y = 0; y < picture.size(); ++y) {
    const std::vector<PictureCell>& row = picture[y];
    int attr = -1;
    std::size_t x = 0;
    while (x < row.size()) {
      std::size_t end = x;
      while (end < row.size() && row[end] == row[x]) ++end;
      const PictureCell cell = row[x];
      const int from = static_cast<int>(x) + 1;
      const int to = static_cast<int>(end) + 1;
      const std::string skip = cell == PictureCell{' ', 0x07} && end < row.size()
                                   ? move(static_cast<int>(y) + 1, from, to, dialect)
                                   : std::string();
      if (!skip.empty()) {
        out += skip;
      } else {
        if (cell.attr != attr) out += attribute(cell.attr, dialect);
        attr = cell.attr;
        const std::size_t n = end - x;
        if (dialect == Dialect::kAvatar && n >= 3)
          out += std::string{'\x19', static_cast<char>(cell.ch), static_cast<char>(n)};
        else
          out += std::string(n, static_cast<char>(cell.ch));
      }
      x = end;
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tincta::testing_forms
