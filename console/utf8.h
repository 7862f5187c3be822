// Reading UTF-8 strictly: one character at a time, with the characters that act rather
// than show (C0, DEL, C1) told apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tincta {

struct Utf8Char {
  std::size_t length;  // 0: no well-formed character starts here
  char32_t code_point;
};

// The character at s[i]: ill-formed are a byte that starts none, a sequence cut off or
// written longer than needed, a surrogate and anything beyond U+10FFFF.
constexpr Utf8Char utf8_char_at(std::string_view s, std::size_t i) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  if (b < 0x80) return {1, b};
  const std::size_t n = b >= 0xF0 && b <= 0xF4   ? 4
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xC2 && b <= 0xDF ? 2
                                                 : 0;
  if (n == 0 || i + n > s.size()) return {0, 0};
  char32_t cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {n, cp};
}

// C0, DEL and C1: what a terminal acts on instead of showing.
constexpr bool is_control_char(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace tincta
