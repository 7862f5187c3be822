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
        reset(out);
        out.push_back('\n');
        continue;
      case 7:
      case 8:
      case 13:
        continue;
      default:
        break;
    }
    if (colour_ && sent_ != want) {
      // From the default pen a colour's foreground and background both differ from it,
      // so both go out.
      append_sgr(out, sent_, want, ColourDepth::kSixteen);
      sent_ = want;
    }
    out += cp437_glyph_utf8(byte);
  }
}

void StreamFormat::reset(std::string& out) {
  if (sent_ == Pen{}) return;
  out += "\x1b[0m";
  sent_ = Pen{};
}

void StreamFormat::finish(std::string& out) {
  reset(out);
}

}  // namespace tincta
