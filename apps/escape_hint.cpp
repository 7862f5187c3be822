#include "apps/escape_hint.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/utf8.h"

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
  const Utf8Char c = utf8_char_at(s, i);
  return c.length != 0 && !is_control_char(c.code_point) ? c.length : 0;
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
  const std::string text = name + " holds ANSI escape sequences; Tincta --ansi " +
                           std::string(end_of_options) + name +
                           " shows them as a caller would see them.";
  // Broken at blanks into lines of at most 80 columns (a word longer than that stands
  // alone); a column is a character, for the name is UTF-8 or quoted as ASCII.
  constexpr std::size_t kColumns = 80;
  const auto columns = [](std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
    return n;
  };
  std::string wrapped;
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word(text.data() + at, end - at);
    const std::size_t width = columns(word);
    if (used > 0 && used + 1 + width > kColumns) {
      wrapped += '\n';
      used = 0;
    } else if (used > 0) {
      wrapped += ' ';
      ++used;
    }
    wrapped += word;
    used += width;
    at = end + 1;
  }
  return wrapped + "\n";
}

}  // namespace tincta
