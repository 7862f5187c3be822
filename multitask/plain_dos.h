// The interrupts as a plain DOS with nothing resident answers them: no multitasker,
// no task switcher. This is what the program meets on a POSIX host.
#pragma once

#include "multitask/interrupts.h"

namespace tincta {

// What each call the multitasker support makes returns here:
//   21h AX=2B01h (set date, impossible date)  AL = FFh (refused); BX unchanged
//   21h AH=30h   (DOS version)                AL = 06h, AH = 16h: DOS 6.22
//   21h AX=F400h (DoubleDOS check)            AL = 00h (unknown function)
//   2Fh AX=1600h (enhanced Windows check)     AL = 00h (none)
//   2Fh AX=4680h, 4B02h, 1680h (multiplex)    nothing changed: no handler claims them,
//                                             so AX stays, and ES:DI stay 0000h:0000h
//   15h AX=1022h, 1000h, 101Ah, 1025h         AH = 86h (function not supported), BX
//                                             unchanged (stays 0000h for TopView's call)
//   28h (DOS idle), F4h, any other            nothing changed
class PlainDosInterrupts : public Interrupts {
 public:
  void Intr(std::uint8_t n, Registers& regs) override;
};

}  // namespace tincta
