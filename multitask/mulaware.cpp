// The detection, version and time-slice tables of the multitasker support.
#include "multitask/mulaware.h"

#include <array>

namespace tincta {
namespace {

struct Check {
  MULTITYPE sets;
  std::uint8_t interrupt;
  Registers loaded;
  bool (*passes)(const Registers&);
};

// In this order; the first check that passes wins.
constexpr std::array<Check, 8> kChecks{{
    {MULTITYPE::DESQVIEW,
     0x21,
     {.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351},
     [](const Registers& r) { return r.al() != 0xFF && r.bx >= 0x021A; }},
    {MULTITYPE::WINENH,
     0x2F,
     {.ax = 0x1600},
     [](const Registers& r) {
       return r.al() != 0x00 && r.al() != 0x01 && r.al() != 0x80 && r.al() != 0xFF;
     }},
    {MULTITYPE::OS2, 0x21, {.ax = 0x3000}, [](const Registers& r) { return r.al() >= 0x0A; }},
    {MULTITYPE::DOUBLEDOS,
     0x21,
     {.ax = 0xF400},
     [](const Registers& r) { return r.al() == 0x01 || r.al() == 0x02; }},
    {MULTITYPE::TOPVIEW,
     0x15,
     {.ax = 0x1022, .bx = 0x0000},
     [](const Registers& r) { return r.bx != 0x0000; }},
    {MULTITYPE::WIN386,
     0x2F,
     {.ax = 0x1600},
     [](const Registers& r) { return r.al() == 0x01 || r.al() == 0xFF; }},
    {MULTITYPE::WINSTANDARD,
     0x2F,
     {.ax = 0x4680},
     [](const Registers& r) { return r.ax == 0x0000; }},
    {MULTITYPE::TASKSWITCHER,
     0x2F,
     {.ax = 0x4B02, .bx = 0x0000, .di = 0x0000, .es = 0x0000},
     [](const Registers& r) { return r.es != 0x0000 || r.di != 0x0000; }},
}};

struct VersionCall {
  MULTITYPE type;
  std::uint8_t interrupt;
  Registers loaded;
  std::uint16_t (*result)(const Registers&);
};

constexpr std::array<VersionCall, 4> kVersionCalls{{
    {MULTITYPE::DESQVIEW,
     0x21,
     {.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351},
     [](const Registers& r) { return r.bx; }},
    {MULTITYPE::TOPVIEW,
     0x15,
     {.ax = 0x1022, .bx = 0x0000},
     [](const Registers& r) { return static_cast<std::uint16_t>((r.bl() << 8) | r.bh()); }},
    {MULTITYPE::WINENH,
     0x2F,
     {.ax = 0x1600},
     [](const Registers& r) { return static_cast<std::uint16_t>((r.al() << 8) | r.ah()); }},
    {MULTITYPE::OS2,
     0x21,
     {.ax = 0x3000},
     [](const Registers& r) {
       return static_cast<std::uint16_t>(static_cast<std::uint16_t>((r.al() << 8) | r.ah()) / 10);
     }},
}};

struct SliceCalls {
  MULTITYPE type;
  std::uint8_t interrupt;
  std::array<std::uint16_t, 3> ax;  // AX for each call in turn
  int count;
};

// DoubleDOS's F4h loads nothing: AL still holds the multitasker's value (04h) that
// selected the row, and AH is taken as 0.
constexpr std::array<SliceCalls, 9> kSlices{{
    {MULTITYPE::NONE, 0x28, {0x0000}, 1},
    {MULTITYPE::TASKSWITCHER, 0x28, {0x0000}, 1},
    {MULTITYPE::WINSTANDARD, 0x28, {0x0000}, 1},
    {MULTITYPE::DESQVIEW, 0x15, {0x1000}, 1},
    {MULTITYPE::TOPVIEW, 0x15, {0x101A, 0x1000, 0x1025}, 3},
    {MULTITYPE::DOUBLEDOS, 0xF4, {0x0004}, 1},
    {MULTITYPE::WINENH, 0x2F, {0x1680}, 1},
    {MULTITYPE::WIN386, 0x2F, {0x1680}, 1},
    {MULTITYPE::OS2, 0x2F, {0x1680}, 1},
}};

}  // namespace

void MULDETECT(Multitasker& mul) {
  mul.MULTITASKER = MULTITYPE::NONE;
  for (const Check& check : kChecks) {
    Registers regs = check.loaded;
    mul.interrupts.Intr(check.interrupt, regs);
    if (check.passes(regs)) {
      mul.MULTITASKER = check.sets;
      return;
    }
  }
}

std::uint16_t MULVERSION(Multitasker& mul) {
  for (const VersionCall& call : kVersionCalls) {
    if (call.type != mul.MULTITASKER) continue;
    Registers regs = call.loaded;
    mul.interrupts.Intr(call.interrupt, regs);
    return call.result(regs);
  }
  return 0;
}

void TIMESLICE(Multitasker& mul) {
  for (const SliceCalls& row : kSlices) {
    if (row.type != mul.MULTITASKER) continue;
    for (int i = 0; i < row.count; ++i) {
      Registers regs{.ax = row.ax[static_cast<std::size_t>(i)]};
      mul.interrupts.Intr(row.interrupt, regs);
    }
    return;
  }
}

}  // namespace tincta
