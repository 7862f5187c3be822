// The title screen, drawn from three pieces of block-letter art: the publisher's banner
// in upper half blocks, PRESENTS in full blocks with a double-line shadow worked out from
// the letters' shapes, and TINCTA in half and full blocks from a bitmap of twice the
// screen's vertical resolution. Everything stands on black; blank cells are white.
#include "config/tncans.h"

#include <string_view>

namespace tincta {
namespace {

using Image = std::array<std::uint8_t, IMAGEDATA_LENGTH>;
using Bitmap = std::string_view;  // one row of pixels: '#' set, anything else clear

constexpr std::uint8_t kBlank = 0x0F;  // white on black
constexpr std::uint8_t kBlue = 0x01;
constexpr std::uint8_t kLightBlue = 0x09;
constexpr std::uint8_t kRed = 0x04;
constexpr std::uint8_t kLightGreen = 0x0A;
constexpr std::uint8_t kLightCyan = 0x0B;

constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kLowerHalf = 220;
constexpr std::uint8_t kUpperHalf = 223;

// Rows and columns are counted from 1, as on the screen.
constexpr void put(Image& image, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  const auto cell = static_cast<std::size_t>((row - 1) * 80 + (col - 1)) * 2;
  image[cell] = ch;
  image[cell + 1] = attr;
}

// --- The publisher: QUILLMOTH, a studio of our own, five letters light blue, four blue.

constexpr int kBannerRows = 5;
constexpr int kBannerPitch = 8;  // letter width 7 and one blank column

constexpr Bitmap kBannerLetters[][kBannerRows] = {
    {".#####.", "##...##", "##...##", "##..##.", ".###.##"},  // Q
    {"##...##", "##...##", "##...##", "##...##", ".#####."},  // U
    {"#######", "..###..", "..###..", "..###..", "#######"},  // I
    {"##.....", "##.....", "##.....", "##.....", "#######"},  // L
    {"##.....", "##.....", "##.....", "##.....", "#######"},  // L
    {"##...##", "###.###", "##.#.##", "##...##", "##...##"},  // M
    {".#####.", "##...##", "##...##", "##...##", ".#####."},  // O
    {"#######", "..###..", "..###..", "..###..", "..###.."},  // T
    {"##...##", "##...##", "#######", "##...##", "##...##"},  // H
};
constexpr int kLightBlueLetters = 5;

constexpr void draw_banner(Image& image, int top, int left) {
  int letter = 0;
  for (const auto& glyph : kBannerLetters) {
    const std::uint8_t attr = letter < kLightBlueLetters ? kLightBlue : kBlue;
    for (int y = 0; y < kBannerRows; ++y)
      for (int x = 0; x < static_cast<int>(glyph[y].size()); ++x)
        if (glyph[y][x] == '#')
          put(image, top + y, left + letter * kBannerPitch + x, kUpperHalf, attr);
    ++letter;
  }
}

// --- PRESENTS: full blocks, and a shadow one column right and one row down whose
// double lines join up like a drawn outline.

constexpr int kWordRows = 5;
constexpr int kWordPitch = 9;  // letter 7, shadow 1, gap 1

constexpr Bitmap kPresentsLetters[][kWordRows] = {
    {"######.", "##...##", "######.", "##.....", "##....."},  // P
    {"######.", "##...##", "######.", "##...##", "##...##"},  // R
    {"#######", "##.....", "#####..", "##.....", "#######"},  // E
    {"#######", "##.....", "#######", ".....##", "#######"},  // S
    {"#######", "##.....", "#####..", "##.....", "#######"},  // E
    {"###..##", "####.##", "##.####", "##..###", "##...##"},  // N
    {"#######", "..##...", "..##...", "..##...", "..##..."},  // T
    {"#######", "##.....", "#######", ".....##", "#######"},  // S
};
constexpr int kPresentsWidth = 7 * kWordPitch + 8;  // the last letter with its shadow
constexpr int kPresentsRows = kWordRows + 1;

struct Grid {
  bool cell[kPresentsRows][kPresentsWidth] = {};
  constexpr bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < kPresentsWidth && y < kPresentsRows && cell[y][x];
  }
};

constexpr Grid presents_blocks() {
  Grid blocks;
  int letter = 0;
  for (const auto& glyph : kPresentsLetters) {
    for (int y = 0; y < kWordRows; ++y)
      for (int x = 0; x < static_cast<int>(glyph[y].size()); ++x)
        if (glyph[y][x] == '#') blocks.cell[y][letter * kWordPitch + x] = true;
    ++letter;
  }
  return blocks;
}

// Shadow cells: right of, below and below-right of a block, where there is no block.
constexpr Grid presents_shadow(const Grid& blocks) {
  Grid shadow;
  for (int y = 0; y < kPresentsRows; ++y)
    for (int x = 0; x < kPresentsWidth; ++x)
      shadow.cell[y][x] = !blocks.at(x, y) &&
                          (blocks.at(x - 1, y) || blocks.at(x, y - 1) || blocks.at(x - 1, y - 1));
  return shadow;
}

// Shadow lines follow the letters' edges: two shadow cells side by side join where the
// left one lies under a block, two above each other where the upper one lies right of a
// block. A line that ends against a block on its right or below runs on under it; any
// other end turns in under the block beside it, so that the outline hugs the letters.
constexpr std::uint8_t shadow_glyph(const Grid& blocks, const Grid& shadow, int x, int y) {
  bool left = shadow.at(x - 1, y) && blocks.at(x - 1, y - 1);
  bool right = shadow.at(x + 1, y) && blocks.at(x, y - 1);
  bool up = shadow.at(x, y - 1) && blocks.at(x - 1, y - 1);
  bool down = shadow.at(x, y + 1) && blocks.at(x - 1, y);
  const bool horizontal = left || right, vertical = up || down;
  if (horizontal && !vertical) {
    if (!right && blocks.at(x + 1, y)) right = true;
    if (!left && blocks.at(x - 1, y) && blocks.at(x, y + 1))
      down = true;  // a line that starts at a stroke drops down along it
    else
      up = blocks.at(x, y - 1);
  } else if (vertical && !horizontal) {
    if (!down && blocks.at(x, y + 1)) down = true;
    left = blocks.at(x - 1, y);
  } else if (!horizontal && !vertical) {
    down = blocks.at(x, y + 1);
    up = !down && blocks.at(x, y - 1);
    left = blocks.at(x - 1, y);
    right = !left && blocks.at(x + 1, y);
  }
  if (up && down) return 186;     // ║
  if (left && right) return 205;  // ═
  if (right && down) return 201;  // ╔
  if (left && down) return 187;   // ╗
  if (right && up) return 200;    // ╚
  if (left && up) return 188;     // ╝
  return (left || right) ? 205 : 186;
}

constexpr void draw_presents(Image& image, int top, int left) {
  const Grid blocks = presents_blocks();
  const Grid shadow = presents_shadow(blocks);
  for (int y = 0; y < kPresentsRows; ++y)
    for (int x = 0; x < kPresentsWidth; ++x) {
      if (blocks.at(x, y))
        put(image, top + y, left + x, kFullBlock, kRed);
      else if (shadow.at(x, y))
        put(image, top + y, left + x, shadow_glyph(blocks, shadow, x, y), kRed);
    }
}

// --- TINCTA: twelve pixel rows on six screen rows; a cell shows its upper pixel, its
// lower pixel or both as a half or a full block.

constexpr int kTitlePixelRows = 12;
constexpr int kTitlePitch = 11;  // letter 10, gap 1

constexpr Bitmap kTitleLetters[][kTitlePixelRows] = {
    {"##########", "##########", "##########", "....##....", "....##....", "....##....",
     "....##....", "....##....", "....##....", "....##....", "....##....", "....##...."},  // T
    {"##########", "##########", "##########", "....##....", "....##....", "....##....",
     "....##....", "....##....", "....##....", "##########", "##########", "##########"},  // I
    {"###.....##", "###.....##", "####....##", "##.##...##", "##.##...##", "##..##..##",
     "##..##..##", "##...##.##", "##...##.##", "##....####", "##.....###", "##.....###"},  // N
    {"..######..", ".########.", "###....###", "##........", "##........", "##........",
     "##........", "##........", "##........", "###....###", ".########.", "..######.."},  // C
    {"##########", "##########", "##########", "....##....", "....##....", "....##....",
     "....##....", "....##....", "....##....", "....##....", "....##....", "....##...."},  // T
    {"...####...", "..######..", ".###..###.", "###....###", "##......##", "##......##",
     "##########", "##########", "##......##", "##......##", "##......##", "##......##"},  // A
};

constexpr void draw_title(Image& image, int top, int left) {
  int letter = 0;
  for (const auto& glyph : kTitleLetters) {
    for (int row = 0; row < kTitlePixelRows / 2; ++row)
      for (int x = 0; x < static_cast<int>(glyph[0].size()); ++x) {
        const bool upper = glyph[2 * row][x] == '#';
        const bool lower = glyph[2 * row + 1][x] == '#';
        if (!upper && !lower) continue;
        const std::uint8_t ch = upper && lower ? kFullBlock : (upper ? kUpperHalf : kLowerHalf);
        put(image, top + row, left + letter * kTitlePitch + x, ch, kLightGreen);
      }
    ++letter;
  }
}

constexpr void draw_text(Image& image, int row, int col, std::string_view text, std::uint8_t attr) {
  for (char c : text) put(image, row, col++, static_cast<std::uint8_t>(c), attr);
}

constexpr Image build_image() {
  Image image{};
  for (std::size_t cell = 0; cell < IMAGEDATA_LENGTH; cell += 2) {
    image[cell] = ' ';
    image[cell + 1] = kBlank;
  }
  draw_banner(image, 1, 4);                                // rows 1-5, columns 4-74
  draw_presents(image, 8, 2 + (74 - kPresentsWidth) / 2);  // rows 8-13 within columns 2-75
  draw_title(image, 16, 6);                                // rows 16-21, columns 6-70
  draw_text(image, 23, 1, "Press any key to Continue....", kLightCyan);
  return image;
}

}  // namespace

constinit const std::array<std::uint8_t, IMAGEDATA_LENGTH> IMAGEDATA = build_image();

}  // namespace tincta
