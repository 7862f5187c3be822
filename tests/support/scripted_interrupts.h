// Interrupts answered from a script, for tests: each (interrupt, AX on entry) pair may
// be given the registers it returns; every call is recorded as it was loaded. A call
// without an answer changes nothing, as an interrupt nobody handles.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "multitask/interrupts.h"

namespace tincta {

class ScriptedInterrupts : public Interrupts {
 public:
  // The registers that an answer sets; those left empty keep their value.
  struct Answer {
    std::optional<std::uint16_t> ax{}, bx{}, cx{}, dx{}, di{}, es{};
  };
  struct Call {
    std::uint8_t interrupt;
    Registers loaded;
  };

  void on(std::uint8_t n, std::uint16_t ax, Answer answer) { answers_[{n, ax}] = answer; }
  const std::vector<Call>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }

  void Intr(std::uint8_t n, Registers& regs) override;

 private:
  std::map<std::pair<std::uint8_t, std::uint16_t>, Answer> answers_;
  std::vector<Call> calls_;
};

}  // namespace tincta
