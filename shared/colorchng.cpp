// The colour selector: the one way colours change in both programs.
#include "shared/colorchng.h"

#include "console/console.h"
#include "shared/colour_codes.h"

namespace tincta {
namespace {
constexpr std::uint8_t kBlinkBit = 0x80;
}  // namespace

void COLORCHNG(Console& console, std::uint8_t fg, std::uint8_t bg) {
  if (fg <= 15)
    console.TextColor(fg);
  else if (fg == kBlinkOn)
    console.SetTextAttr(console.TextAttr() | kBlinkBit);
  if (bg <= 7) console.TextBackground(bg);
}

}  // namespace tincta
