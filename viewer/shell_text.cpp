#include "viewer/shell_text.h"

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

std::string wrap_words(std::string_view text, std::size_t columns) {
  // A column is a character: the text is UTF-8, or ASCII where a name is quoted.
  const auto width_of = [](std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
    return n;
  };
  std::string wrapped;
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size();) {
    // A word quoted for the shell ('...' or $'...') runs to its closing quote: a quoted
    // name stays whole.
    const bool quoted = text.substr(at).starts_with('\'') || text.substr(at).starts_with("$'");
    const std::size_t close = quoted ? text.find("' ", at + 2) : std::string_view::npos;
    const std::size_t end =
        std::min(close != std::string_view::npos ? close + 1 : text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const std::size_t width = width_of(word);
    if (used > 0 && used + 1 + width > columns) {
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
