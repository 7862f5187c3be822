// The status line names the multitasker found, for every row of the detection table.
#include "viewer/status_line.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/viewer/viewer_rig.h"

namespace tincta {
namespace {

using testing_rig::ViewerRig;
using Answer = ScriptedInterrupts::Answer;

struct StatusCase {
  std::string name;
  // Zero means that no answer is scripted, which leaves the detection to find nothing.
  std::uint8_t interrupt;
  // The request in AX that the scripted answer belongs to.
  std::uint16_t ax;
  Answer answer;
  std::string shown;
};

std::ostream& operator<<(std::ostream& os, const StatusCase& c) {
  return os << c.name;
}

class StatusLine : public testing::TestWithParam<StatusCase> {};

// Detection has to run before the line is written, because MULDETECT fills in the multitasker that
// write_status_line names.
TEST_P(StatusLine, NamesTheMultitaskerInYellowOnRedAcrossTheBottomRow) {
  ViewerRig rig;
  if (GetParam().interrupt != 0)
    rig.interrupts.on(GetParam().interrupt, GetParam().ax, GetParam().answer);
  MULDETECT(rig.multitasker);
  write_status_line(rig.console, rig.multitasker);
  // row() drops trailing blanks, so they must go from the expected text too. The cursor check
  // below still uses the full length: 27 characters for "None" put it in column 28.
  std::string trimmed = GetParam().shown;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  EXPECT_EQ(rig.row(24), trimmed);
  // Blank cells after the text must carry yellow on red as well.
  for (int x = 0; x < 80; ++x) ASSERT_EQ(rig.attr(x, 24), 0x4E) << "column " << x;
  EXPECT_EQ(rig.console.WhereY(), 25) << "no line end follows";
  EXPECT_EQ(rig.console.WhereX(), static_cast<int>(GetParam().shown.size()) + 1);
}

// Version numbers are unpacked from the answer's registers. BX 0x021A gives 2 and 26, and 0x0305
// gives 3.5 since the minor number is not padded. Windows has the major number in the low byte, so
// AX 0x0A03 is 3.10. For OS/2 both bytes are divided by ten: 0x1E14 holds 20 and 30, shown as 2.3.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusLine,
    testing::Values(
        StatusCase{"none", 0, 0, {}, "Tincta V1.0  Mul-Tsk : None"},
        StatusCase{"DESQview 2.26",
                   0x21,
                   0x2B01,
                   {.ax = 0x2B00, .bx = 0x021A},
                   "Tincta V1.0  Mul-Tsk : DV v2.26"},
        StatusCase{"DESQview 3.05",
                   0x21,
                   0x2B01,
                   {.ax = 0x2B00, .bx = 0x0305},
                   "Tincta V1.0  Mul-Tsk : DV v3.5"},
        StatusCase{
            "Windows enhanced", 0x2F, 0x1600, {.ax = 0x0A03}, "Tincta V1.0  Mul-Tsk : Wind. v3.10"},
        StatusCase{"OS/2", 0x21, 0x3000, {.ax = 0x1E14}, "Tincta V1.0  Mul-Tsk : OS/2 v2.3"},
        StatusCase{"DoubleDOS", 0x21, 0xF400, {.ax = 0xF401}, "Tincta V1.0  Mul-Tsk : DDOS"},
        StatusCase{"TopView", 0x15, 0x1022, {.bx = 0x0A01}, "Tincta V1.0  Mul-Tsk : "},
        StatusCase{"Windows/386", 0x2F, 0x1600, {.ax = 0x00FF}, "Tincta V1.0  Mul-Tsk : Wind."},
        StatusCase{
            "Windows standard", 0x2F, 0x4680, {.ax = 0x0000}, "Tincta V1.0  Mul-Tsk : Wind."},
        StatusCase{"task switcher", 0x2F, 0x4B02, {.es = 0x1000}, "Tincta V1.0  Mul-Tsk : "}));

}  // namespace
}  // namespace tincta
