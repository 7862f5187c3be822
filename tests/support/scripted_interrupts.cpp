#include "tests/support/scripted_interrupts.h"

namespace tincta {

void ScriptedInterrupts::Intr(std::uint8_t n, Registers& regs) {
  calls_.push_back({n, regs});
  const auto found = answers_.find({n, regs.ax});
  if (found == answers_.end()) return;
  const Answer& a = found->second;
  if (a.ax) regs.ax = *a.ax;
  if (a.bx) regs.bx = *a.bx;
  if (a.cx) regs.cx = *a.cx;
  if (a.dx) regs.dx = *a.dx;
  if (a.di) regs.di = *a.di;
  if (a.es) regs.es = *a.es;
}

}  // namespace tincta
