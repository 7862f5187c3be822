// The detection, version and time-slice tables, on scripted interrupts and on the
// plain DOS the program meets on a POSIX host.
#include "multitask/mulaware.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "multitask/plain_dos.h"
#include "tests/support/scripted_interrupts.h"

namespace tincta {
namespace {

using Answer = ScriptedInterrupts::Answer;

// Keyed by the interrupt and the whole AX value loaded for the call, so one entry for 2Fh with AX
// 1600h serves both the second and the sixth detection check.
struct Scripted {
  std::uint8_t interrupt;
  std::uint16_t ax;
  Answer answer;
};

// The type alone would not show the order of the checks; the count does. WINENH is found at check
// 2 and WIN386 at check 6 from the same function. A count of 8 can mean that nothing was found or
// that the last check, the task switcher's, passed, so the two fields are read together.
struct DetectCase {
  std::string name;
  std::vector<Scripted> script;
  MULTITYPE expected;
  std::size_t checks_made;  // detection stops at the first check that passes
};

// GoogleTest picks this up to print the parameter when a case fails; without it the report would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const DetectCase& c) {
  return os << c.name;
}

// The answers of each product to its own check.
const Scripted kDesqview226{0x21, 0x2B01, {.ax = 0x2B00, .bx = 0x021A}};
// One minor version below the case above: BH holds the major 2, BL the minor, 19h = 25 against 1Ah
// = 26. The pair brackets the oldest DESQview that detection accepts.
const Scripted kDesqview225{0x21, 0x2B01, {.ax = 0x2B00, .bx = 0x0219}};
// AL holds the major and AH the minor, the reverse of DESQview's BX: 03h and 0Ah read as 3.10.
const Scripted kWindows310{0x2F, 0x1600, {.ax = 0x0A03}};
const Scripted kOs2v230{0x21, 0x3000, {.ax = 0x1E14}};  // DOS 20.30
// BL is the major and BH the minor, so 0A01h is 1.10 and MULVERSION has to swap the bytes to
// 010Ah.
const Scripted kTopView{0x15, 0x1022, {.bx = 0x0A01}};

// Carries the parameter alone. The plain TEST of the same suite name further down does not use it;
// the parameterised cases are registered under the prefix Table.
class Detection : public testing::TestWithParam<DetectCase> {};

// MULDETECT leaves its result in the Multitasker it is given, while the number of checks is read
// from the log that the scripted interrupts keep.
TEST_P(Detection, TheFirstCheckThatPassesNamesTheMultitasker) {
  ScriptedInterrupts ints;
  for (const Scripted& s : GetParam().script) ints.on(s.interrupt, s.ax, s.answer);
  Multitasker mul{ints};
  MULDETECT(mul);
  EXPECT_EQ(mul.MULTITASKER, GetParam().expected);
  EXPECT_EQ(ints.calls().size(), GetParam().checks_made);
}

// Most thresholds are tested from both sides: DOS major 10 passes and 9 does not, DoubleDOS takes
// AL 1 and 2 but not 3. A DOS refusal, AL FFh, outweighs a BX that would be new enough. AL 01h and
// FFh fail the enhanced-mode check and pass the later Windows/386 one, hence 6 checks, while 00h
// and 80h fail both. For the task switcher, either ES or DI being nonzero is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, Detection,
    testing::Values(
        DetectCase{"nothing answers", {}, MULTITYPE::NONE, 8},
        DetectCase{"DESQview 2.26", {kDesqview226}, MULTITYPE::DESQVIEW, 1},
        DetectCase{"DESQview 2.25 is too old", {kDesqview225}, MULTITYPE::NONE, 8},
        DetectCase{"DESQview refused by DOS",
                   {{0x21, 0x2B01, {.ax = 0x2BFF, .bx = 0x0300}}},
                   MULTITYPE::NONE,
                   8},
        DetectCase{
            "old DESQview under TopView's call", {kDesqview225, kTopView}, MULTITYPE::TOPVIEW, 5},
        DetectCase{
            "DESQview wins over Windows", {kDesqview226, kWindows310}, MULTITYPE::DESQVIEW, 1},
        DetectCase{"Windows enhanced 3.10", {kWindows310}, MULTITYPE::WINENH, 2},
        DetectCase{"Windows wins over OS/2", {kWindows310, kOs2v230}, MULTITYPE::WINENH, 2},
        DetectCase{"AL 80h passes neither Windows check",
                   {{0x2F, 0x1600, {.ax = 0x0080}}},
                   MULTITYPE::NONE,
                   8},
        DetectCase{"AL 00h is no Windows", {{0x2F, 0x1600, {.ax = 0x0000}}}, MULTITYPE::NONE, 8},
        DetectCase{"AL 01h is Windows/386", {{0x2F, 0x1600, {.ax = 0x0001}}}, MULTITYPE::WIN386, 6},
        DetectCase{"AL FFh is Windows/386", {{0x2F, 0x1600, {.ax = 0x00FF}}}, MULTITYPE::WIN386, 6},
        DetectCase{"OS/2 2.30", {kOs2v230}, MULTITYPE::OS2, 3},
        DetectCase{"DOS 10 is OS/2", {{0x21, 0x3000, {.ax = 0x000A}}}, MULTITYPE::OS2, 3},
        DetectCase{"DOS 9 is not", {{0x21, 0x3000, {.ax = 0x0009}}}, MULTITYPE::NONE, 8},
        DetectCase{"DoubleDOS AL 01h", {{0x21, 0xF400, {.ax = 0xF401}}}, MULTITYPE::DOUBLEDOS, 4},
        DetectCase{"DoubleDOS AL 02h", {{0x21, 0xF400, {.ax = 0xF402}}}, MULTITYPE::DOUBLEDOS, 4},
        DetectCase{"DoubleDOS AL 03h fails", {{0x21, 0xF400, {.ax = 0xF403}}}, MULTITYPE::NONE, 8},
        DetectCase{"TopView", {kTopView}, MULTITYPE::TOPVIEW, 5},
        DetectCase{
            "Windows standard mode", {{0x2F, 0x4680, {.ax = 0x0000}}}, MULTITYPE::WINSTANDARD, 7},
        DetectCase{
            "task switcher, ES set", {{0x2F, 0x4B02, {.es = 0x1234}}}, MULTITYPE::TASKSWITCHER, 8},
        DetectCase{"task switcher, DI set",
                   {{0x2F, 0x4B02, {.di = 0x0010}}},
                   MULTITYPE::TASKSWITCHER,
                   8}));

// With nothing scripted no check passes, so the log holds the full sequence. BX, and for the last
// check ES and DI too, must go in as zero: a nonzero value afterwards counts as an answer, and a
// leftover one would be taken for a multitasker.
TEST(Detection, LoadsEachChecksRegistersInOrder) {
  ScriptedInterrupts ints;
  Multitasker mul{ints};
  MULDETECT(mul);
  const std::vector<ScriptedInterrupts::Call> expected = {
      {0x21, {.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351}},
      {0x2F, {.ax = 0x1600}},
      {0x21, {.ax = 0x3000}},
      {0x21, {.ax = 0xF400}},
      {0x15, {.ax = 0x1022, .bx = 0x0000}},
      {0x2F, {.ax = 0x1600}},
      {0x2F, {.ax = 0x4680}},
      {0x2F, {.ax = 0x4B02, .bx = 0, .di = 0, .es = 0}},
  };
  // An ASSERT, since the loop below indexes the log by the expected size and would read past the
  // end of a shorter one.
  ASSERT_EQ(ints.calls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ints.calls()[i].interrupt, expected[i].interrupt) << "check " << i + 1;
    EXPECT_EQ(ints.calls()[i].loaded, expected[i].loaded) << "check " << i + 1;
  }
}

// The type is preset, so detection never runs here. The last field counts the interrupts of a
// single MULVERSION call.
struct VersionCase {
  std::string name;
  MULTITYPE type;
  std::vector<Scripted> script;
  std::uint16_t expected;
  std::size_t calls;
};

std::ostream& operator<<(std::ostream& os, const VersionCase& c) {
  return os << c.name;
}

class Version : public testing::TestWithParam<VersionCase> {};

// Asking twice and expecting twice the calls rules out a cached version. It also shows that the
// second answer is converted like the first: TopView's 0A01h gives 010Ah both times.
TEST_P(Version, IsAskedAfreshOfTheMultitaskerFound) {
  ScriptedInterrupts ints;
  for (const Scripted& s : GetParam().script) ints.on(s.interrupt, s.ax, s.answer);
  Multitasker mul{ints, GetParam().type};
  EXPECT_EQ(MULVERSION(mul), GetParam().expected);
  EXPECT_EQ(MULVERSION(mul), GetParam().expected);
  EXPECT_EQ(ints.calls().size(), 2 * GetParam().calls);
}

// AX is DOS's own version, AL major and AH minor, and OS/2 reports ten times its number in both.
// For 1E14h that is 20.30, so the expected word is 0203h: 20 / 10 in the high byte, 30 / 10 in the
// low one. The case name shows the DOS figures.
auto Os2(std::uint16_t ax, std::uint16_t expected) {
  return VersionCase{"OS/2 " + std::to_string(ax & 0xFF) + "." + std::to_string(ax >> 8),
                     MULTITYPE::OS2,
                     {{0x21, 0x3000, {.ax = ax}}},
                     expected,
                     1};
}

// The last five types have no version to ask for: they must give 0 without raising an interrupt,
// which their call count of 0 checks.
INSTANTIATE_TEST_SUITE_P(
    Table, Version,
    testing::Values(VersionCase{"DESQview", MULTITYPE::DESQVIEW, {kDesqview226}, 0x021A, 1},
                    VersionCase{"TopView swaps BX", MULTITYPE::TOPVIEW, {kTopView}, 0x010A, 1},
                    VersionCase{"Windows AL.AH", MULTITYPE::WINENH, {kWindows310}, 0x030A, 1},
                    Os2(0x000A, 0x0100), Os2(0x1E0A, 0x0103), Os2(0x0014, 0x0200),
                    Os2(0x0A14, 0x0201), Os2(0x1E14, 0x0203),
                    VersionCase{"none", MULTITYPE::NONE, {}, 0, 0},
                    VersionCase{"task switcher", MULTITYPE::TASKSWITCHER, {}, 0, 0},
                    VersionCase{"DoubleDOS", MULTITYPE::DOUBLEDOS, {}, 0, 0},
                    VersionCase{"Windows/386", MULTITYPE::WIN386, {}, 0, 0},
                    VersionCase{"Windows standard", MULTITYPE::WINSTANDARD, {}, 0, 0}));

// Both multitaskers share one log, so entry 0 belongs to DESQview and entry 1 to TopView. The
// versions returned do not matter here.
TEST(Version, LoadsTheSameRegistersAsTheCheck) {
  ScriptedInterrupts ints;
  Multitasker dv{ints, MULTITYPE::DESQVIEW};
  MULVERSION(dv);
  Multitasker tv{ints, MULTITYPE::TOPVIEW};
  MULVERSION(tv);
  ASSERT_EQ(ints.calls().size(), 2u);
  EXPECT_EQ(ints.calls()[0].loaded, (Registers{.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351}));
  EXPECT_EQ(ints.calls()[1].loaded, (Registers{.ax = 0x1022, .bx = 0}));
}

// The order of the pairs matters, because the whole list is compared with what was raised.
struct SliceCase {
  MULTITYPE type;
  std::vector<std::pair<std::uint8_t, std::uint16_t>> raised;  // interrupt, AX loaded
};

class TimeSlice : public testing::TestWithParam<SliceCase> {};

// Of the registers, AX alone is compared. The case has no name, so the message gives the type's
// number.
TEST_P(TimeSlice, RaisesTheMultitaskersOwnRelease) {
  ScriptedInterrupts ints;
  Multitasker mul{ints, GetParam().type};
  TIMESLICE(mul);
  std::vector<std::pair<std::uint8_t, std::uint16_t>> raised;
  for (const auto& call : ints.calls()) raised.emplace_back(call.interrupt, call.loaded.ax);
  EXPECT_EQ(raised, GetParam().raised) << "type " << int(GetParam().type);
}

// Types without a release call of their own fall back to interrupt 28h with AX still zero. TopView
// needs three calls, and 1000h, which is DESQview's whole release, must come between the other
// two.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeSlice,
    testing::Values(SliceCase{MULTITYPE::NONE, {{0x28, 0}}},
                    SliceCase{MULTITYPE::TASKSWITCHER, {{0x28, 0}}},
                    SliceCase{MULTITYPE::WINSTANDARD, {{0x28, 0}}},
                    SliceCase{MULTITYPE::DESQVIEW, {{0x15, 0x1000}}},
                    SliceCase{MULTITYPE::TOPVIEW, {{0x15, 0x101A}, {0x15, 0x1000}, {0x15, 0x1025}}},
                    SliceCase{MULTITYPE::DOUBLEDOS, {{0xF4, 0x0004}}},
                    SliceCase{MULTITYPE::WINENH, {{0x2F, 0x1680}}},
                    SliceCase{MULTITYPE::WIN386, {{0x2F, 0x1680}}},
                    SliceCase{MULTITYPE::OS2, {{0x2F, 0x1680}}}));

// --- The plain DOS of a POSIX host ---------------------------------------------------------

struct PlainCase {
  std::uint8_t interrupt;
  // Full register sets on both sides, so a register the call should leave alone is checked as
  // well.
  Registers in, out;
};

class PlainDos : public testing::TestWithParam<PlainCase> {};

// Intr writes its answer into the registers passed, hence the working copy of the input.
TEST_P(PlainDos, AnswersAsDosWithNothingResident) {
  PlainDosInterrupts ints;
  Registers regs = GetParam().in;
  ints.Intr(GetParam().interrupt, regs);
  EXPECT_EQ(regs, GetParam().out) << std::hex << "int " << int{GetParam().interrupt} << " ax "
                                  << GetParam().in.ax;
}

// Each answer to a detection call is one that its check rejects: AL FFh refuses DESQview, and AX
// 1606h is DOS 6.22, below the major version 10 that OS/2 needs. AX comes back unchanged for F400h
// and 1600h, leaving AL at 00h, and for 4680h, where zero would mean Windows standard mode.
INSTANTIATE_TEST_SUITE_P(
    Calls, PlainDos,
    testing::Values(PlainCase{0x21,
                              {.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351},
                              {.ax = 0x2BFF, .cx = 0x4445, .dx = 0x5351}},
                    PlainCase{0x21, {.ax = 0x3000}, {.ax = 0x1606}},
                    PlainCase{0x21, {.ax = 0xF400}, {.ax = 0xF400}},
                    PlainCase{0x2F, {.ax = 0x1600}, {.ax = 0x1600}},
                    PlainCase{0x15, {.ax = 0x1022, .bx = 0}, {.ax = 0x8622, .bx = 0}},
                    PlainCase{0x2F, {.ax = 0x4680}, {.ax = 0x4680}},
                    PlainCase{0x2F, {.ax = 0x4B02}, {.ax = 0x4B02}},
                    PlainCase{0x2F, {.ax = 0x1680}, {.ax = 0x1680}}, PlainCase{0x28, {}, {}},
                    PlainCase{0xF4, {.ax = 0x0004}, {.ax = 0x0004}}));

// Puts the answers above through the real detection, so a changed reply that passes some check
// shows up here as a multitasker on a host that has none.
TEST(PlainDos, MeansNoMultitaskerAndNoVersion) {
  PlainDosInterrupts ints;
  Multitasker mul{ints};
  MULDETECT(mul);
  EXPECT_EQ(mul.MULTITASKER, MULTITYPE::NONE);
  EXPECT_EQ(MULVERSION(mul), 0);
}

}  // namespace
}  // namespace tincta
