// The colour selector on the headless console.
#include "shared/colorchng.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/support/headless.h"

namespace tincta {
namespace {

struct ColorCase {
  std::uint8_t start, fg, bg, expected;
};

class ColorSelector : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorSelector, ChangesOnlyWhatItsArgumentsName) {
  HeadlessBackend backend;
  Console console(backend);
  console.SetTextAttr(GetParam().start);
  COLORCHNG(console, GetParam().fg, GetParam().bg);
  EXPECT_EQ(console.TextAttr(), GetParam().expected)
      << std::hex << "start " << int{GetParam().start} << " fg " << std::dec << int{GetParam().fg}
      << " bg " << int{GetParam().bg};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorSelector,
    testing::Values(ColorCase{0x17, 12, 99, 0x1C},  // foreground, background kept
                    ColorCase{0x9C, 14, 99, 0x1E},  // a foreground clears blink
                    ColorCase{0x1C, 20, 99, 0x9C},  // 20 sets blink only
                    ColorCase{0x9C, 99, 2, 0xAC},   // a background keeps blink
                    ColorCase{0x07, 14, 4, 0x4E},   // both
                    ColorCase{0x07, 15, 7, 0x7F},   // the largest of each
                    ColorCase{0x2E, 99, 99, 0x2E},  // 99 leaves both alone
                    ColorCase{0x2E, 16, 8, 0x2E},   // so do values not listed
                    ColorCase{0x2E, 21, 255, 0x2E}, ColorCase{0x2E, 0, 0, 0x00}));

}  // namespace
}  // namespace tincta
