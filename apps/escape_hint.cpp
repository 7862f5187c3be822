#include "apps/escape_hint.h"

#include <array>
#include <cstdint>

namespace tincta {
namespace {

constexpr auto kPlainInShell = [] {
  std::array<bool, 128> plain{};
  for (char c = 'a'; c <= 'z'; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (char c = 'A'; c <= 'Z'; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (const char c : std::string_view("_@%+=:,./-")) plain[static_cast<std::size_t>(c)] = true;
  return plain;
}();

// The length of the UTF-8 character at `i` that a terminal shows as a glyph; 0 for a
// control (C0, DEL, C1 as UTF-8), an encoding error or a cut-off character.
std::size_t glyph_length(std::string_view s, std::size_t i) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  if (b < 0x80) return b >= 0x20 && b != 0x7F ? 1 : 0;
  const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (n == 0 || b > 0xF4 || i + n > s.size()) return 0;
  char32_t cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  const char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp >= 0x80 && cp <= 0x9F) return 0;
  return n;
}

}  // namespace

std::string shell_word(std::string_view word) {
  bool plain = !word.empty();
  bool shows = true;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t n = glyph_length(word, i);
    if (n == 0) {
      plain = shows = false;
      break;
    }
    const auto b = static_cast<std::uint8_t>(word[i]);
    if (b >= 0x80 || !kPlainInShell[b]) plain = false;
    i += n;
  }
  if (plain) return std::string(word);
  if (shows) {
    std::string quoted = "'";
    for (const char c : word)
      quoted += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    return quoted + "'";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "$'";
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t n = glyph_length(word, i);
    if (n == 0) {
      const auto b = static_cast<std::uint8_t>(word[i++]);
      quoted += "\\x";
      quoted += kHex[b >> 4];
      quoted += kHex[b & 15];
      continue;
    }
    if (word[i] == '\'' || word[i] == '\\') quoted += '\\';
    quoted.append(word.substr(i, n));
    i += n;
  }
  return quoted + "'";
}

std::string escape_hint(std::string_view file_name) {
  const std::string name = shell_word(file_name);
  const std::string_view end_of_options = file_name.starts_with('-') ? "-- " : "";
  return name + " holds ANSI escape sequences; Tincta --ansi " + std::string(end_of_options) +
         name + " shows them as a caller would see them.\n";
}

}  // namespace tincta
