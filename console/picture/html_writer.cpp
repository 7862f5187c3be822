#include "console/picture/html_writer.h"

#include <array>
#include <cstdint>
#include <utility>

#include "console/cp437.h"
#include "console/vga_look.h"

namespace tincta {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// The colours of the <pre> itself: cells in them need no span.
constexpr CellLook kPlain{7, 0, false};

// One VGA blink period is 32 frames at 70 Hz, shown for half of it.
constexpr std::string_view kStyle =
    "body { margin: 0; background: #000000; }\n"
    "pre { display: inline-block; margin: 0; font: 16px/1 monospace; color: #AAAAAA; "
    "background: #000000; }\n"
    ".k { animation: blink 0.914s step-end infinite; }\n"
    "@keyframes blink { 50% { color: transparent; } }\n"
    "@media (prefers-reduced-motion: reduce) { .k { animation: none; } }\n";

void append_hex2(std::string& out, std::uint8_t v) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[v >> 4];
  out += kDigits[v & 15];
}

std::string palette_classes() {
  std::string css;
  for (int prefix = 0; prefix < 2; ++prefix) {
    for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
      css += prefix == 0 ? ".f" : ".b";
      css += std::to_string(i);
      css += prefix == 0 ? " { color: #" : " { background: #";
      append_hex2(css, kVgaPalette[i].r);
      append_hex2(css, kVgaPalette[i].g);
      append_hex2(css, kVgaPalette[i].b);
      css += "; }\n";
    }
  }
  return css;
}

// What HTML text cannot hold as it is.
std::string_view entity_of(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

void append_escaped(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    const std::string_view entity = entity_of(c);
    if (entity.empty()) {
      out += c;
    } else {
      out += entity;
    }
  }
}

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence a byte starts, 0 for a byte that starts none, with the
// least value a sequence of that length may carry (shorter forms are ill-formed).
struct Utf8Lead {
  int length;
  char32_t least;
  std::uint8_t payload_mask;
};

Utf8Lead lead_of(std::uint8_t b) {
  if (b < 0x80) return {1, 0, 0x7F};
  if ((b & 0xE0) == 0xC0) return {2, 0x80, 0x1F};
  if ((b & 0xF0) == 0xE0) return {3, 0x800, 0x0F};
  if ((b & 0xF8) == 0xF0) return {4, 0x10000, 0x07};
  return {0, 0, 0};
}

// The title as escaped UTF-8: well-formed characters kept, control characters and every
// byte of an ill-formed sequence replaced by U+FFFD.
std::string escaped_title(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Lead lead = lead_of(static_cast<std::uint8_t>(bytes[i]));
    const auto length = static_cast<std::size_t>(lead.length);
    bool good = length > 0 && i + length <= bytes.size();
    char32_t ch = static_cast<std::uint8_t>(bytes[i]) & lead.payload_mask;
    for (std::size_t k = 1; good && k < length; ++k) {
      const auto b = static_cast<std::uint8_t>(bytes[i + k]);
      good = (b & 0xC0) == 0x80;
      ch = ch << 6 | (b & 0x3F);
    }
    good = good && ch >= lead.least && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
    if (!good) {
      out += kReplacementUtf8;
      ++i;
      continue;
    }
    const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
    if (control) {
      out += kReplacementUtf8;
    } else {
      append_escaped(out, bytes.substr(i, length));
    }
    i += length;
  }
  return out;
}

bool same_look(const CellLook& a, const CellLook& b) {
  return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

void open_span(std::string& out, const CellLook& look) {
  out += "<span class=\"";
  bool first = true;
  auto add = [&](std::string_view cls, int n) {
    if (!first) out += ' ';
    first = false;
    out += cls;
    if (n >= 0) out += std::to_string(n);
  };
  if (look.fg != kPlain.fg) add("f", look.fg);
  if (look.bg != kPlain.bg) add("b", look.bg);
  if (look.blink) add("k", -1);
  out += "\">";
}

}  // namespace

HtmlWriter::HtmlWriter(std::string_view title, bool ice, ByteSink out)
    : ice_(ice), out_(std::move(out)) {
  buffer_ += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  buffer_ += escaped_title(title);
  buffer_ += "</title>\n<style>\n";
  buffer_ += kStyle;
  buffer_ += palette_classes();
  buffer_ += "</style>\n</head>\n<body>\n<pre>\n";
}

void HtmlWriter::flush() {
  if (!failed_ && !buffer_.empty() && !out_(buffer_)) failed_ = true;
  buffer_.clear();
}

void HtmlWriter::add_row(const Cell* cells) {
  if (failed_ || finished_) return;
  // A blank shows no foreground: it takes the colours of a neighbour on the same
  // background (the run before it, else the one after it), so that runs stay long.
  std::array<CellLook, kScreenCols> looks;
  for (int x = kScreenCols - 1; x >= 0; --x) {
    CellLook& look = looks[static_cast<std::size_t>(x)];
    look = look_of(cells[x].attr, ice_);
    if (!is_blank_glyph(cells[x].ch)) continue;
    const bool right_agrees =
        x + 1 < kScreenCols && looks[static_cast<std::size_t>(x) + 1].bg == look.bg;
    look =
        right_agrees ? looks[static_cast<std::size_t>(x) + 1] : CellLook{kPlain.fg, look.bg, false};
  }
  for (int x = 1; x < kScreenCols; ++x) {
    const CellLook& left = looks[static_cast<std::size_t>(x) - 1];
    if (is_blank_glyph(cells[x].ch) && left.bg == looks[static_cast<std::size_t>(x)].bg) {
      looks[static_cast<std::size_t>(x)] = left;
    }
  }
  CellLook current = kPlain;
  bool in_span = false;
  for (int x = 0; x < kScreenCols; ++x) {
    const CellLook& look = looks[static_cast<std::size_t>(x)];
    if (!same_look(look, current)) {
      if (in_span) buffer_ += "</span>";
      in_span = !same_look(look, kPlain);
      if (in_span) open_span(buffer_, look);
      current = look;
    }
    append_escaped(buffer_, cp437_glyph_utf8(cells[x].ch));
  }
  if (in_span) buffer_ += "</span>";
  buffer_ += '\n';
  if (buffer_.size() >= kFlushBytes) flush();
}

std::string HtmlWriter::finish() {
  if (!finished_) {
    finished_ = true;
    buffer_ += "</pre>\n</body>\n</html>\n";
    flush();
  }
  return failed_ ? "cannot write the page" : "";
}

}  // namespace tincta
