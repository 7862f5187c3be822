#include "console/shown_name.h"

#include <cstdint>

#include "console/cp437.h"

namespace tincta {
namespace {

// The length of the UTF-8 sequence at `at` that stands for a character no terminal acts
// on (U+00A0 up), or 0 where the byte there must not go out as it is.
std::size_t plain_utf8(std::string_view s, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[at + i]); };
  const std::uint8_t lead = b(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code < 0xA0 ? 0 : length;  // U+0080-U+009F are C1 controls
}

template <class Odd>
std::string name_with(std::string_view name, const Odd& odd) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    if (const std::size_t n = plain_utf8(name, at); n > 0) {
      out.append(name.substr(at, n));
      at += n;
      continue;
    }
    odd(static_cast<std::uint8_t>(name[at++]), out);
  }
  return out;
}

}  // namespace

std::string shown_name(std::string_view name) {
  return name_with(name, [](std::uint8_t byte, std::string& out) {
    // NUL, which a name cannot hold, has no glyph of its own.
    out.append(byte == 0 ? std::string_view("\\x00") : cp437_glyph_utf8(byte));
  });
}

std::string escaped_name(std::string_view name) {
  return name_with(name, [](std::uint8_t byte, std::string& out) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  });
}

}  // namespace tincta
