#include "multitask/plain_dos.h"

#include <array>

namespace tincta {
namespace {

struct PlainAnswer {
  std::uint8_t interrupt;
  std::uint16_t ax;
  std::uint16_t mask;  // 0xFF00: the function is chosen by AH alone
  void (*answer)(Registers&);
};

constexpr std::array<PlainAnswer, 5> kAnswers{{
    {0x21, 0x2B01, 0xFFFF, [](Registers& r) { r.set_al(0xFF); }},
    {0x21, 0x3000, 0xFF00, [](Registers& r) { r.ax = 0x1606; }},
    {0x21, 0xF400, 0xFF00, [](Registers& r) { r.set_al(0x00); }},
    {0x2F, 0x1600, 0xFFFF, [](Registers& r) { r.set_al(0x00); }},
    {0x15, 0x1000, 0xFF00, [](Registers& r) { r.set_ah(0x86); }},
}};

}  // namespace

void PlainDosInterrupts::Intr(std::uint8_t n, Registers& regs) {
  for (const PlainAnswer& row : kAnswers) {
    if (row.interrupt == n && (regs.ax & row.mask) == row.ax) {
      row.answer(regs);
      return;
    }
  }
}

}  // namespace tincta
