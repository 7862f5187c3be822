// MULAWARE: which multitasker the program runs under (found once at start-up), its
// version, and giving back the rest of the time slice to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "multitask/interrupts.h"

namespace tincta {

enum class MULTITYPE : std::uint8_t {
  NONE = 0,
  DESQVIEW = 1,
  TOPVIEW = 2,
  TASKSWITCHER = 3,
  DOUBLEDOS = 4,
  WINENH = 5,
  WIN386 = 6,
  WINSTANDARD = 7,
  OS2 = 8,
};

inline constexpr std::string_view MULAWAREVER = "3.10";

// The unit's state: the interrupts it raises and the multitasker found.
struct Multitasker {
  Interrupts& interrupts;
  MULTITYPE MULTITASKER = MULTITYPE::NONE;
};

// Runs the checks in their fixed order; the first that passes names the multitasker.
void MULDETECT(Multitasker& mul);
// The version word (high byte major, low byte minor), asked afresh on every call; 0
// where none is known.
std::uint16_t MULVERSION(Multitasker& mul);
// Gives the rest of the time slice back to the multitasker found.
void TIMESLICE(Multitasker& mul);

}  // namespace tincta
