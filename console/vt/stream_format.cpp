#include "console/vt/stream_format.h"

#include "console/cp437.h"

namespace tincta {
void StreamFormat::append(std::uint8_t attr, bool plain, std::string_view cp437, std::string& out) {
  constexpr std::uint8_t kDefaultPair = 0x07;
  const Pen want = pen_for(attr, plain || attr == kDefaultPair, ice_);
  for (const char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case 10:
        out.push_back('\n');
        continue;
      case 7:
      case 8:
      case 13:
        continue;
      default:
        break;
    }
    if (colour_ && pen_ != want) {
      append_sgr(out, pen_, want, ColourDepth::kSixteen);
      pen_ = want;
      sent_colour_ = true;
    }
    out += cp437_glyph_utf8(byte);
  }
}

void StreamFormat::finish(std::string& out) {
  if (sent_colour_) out += "\x1b[0m";
  sent_colour_ = false;
  pen_ = Pen{};
}

}  // namespace tincta
