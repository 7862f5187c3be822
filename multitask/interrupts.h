// PC software interrupts with registers in and out: the one way the multitasker support
// talks to DOS and to the multitaskers. A test supplies its own answers.
#pragma once

#include <cstdint>

namespace tincta {

// The 8086 registers the multitasker checks use. Registers a call does not load are 0.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, es = 0;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  void set_al(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
  void set_ah(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  friend bool operator==(const Registers&, const Registers&) = default;
};

class Interrupts {
 public:
  virtual ~Interrupts() = default;
  // Raises interrupt n with `regs` loaded and leaves in `regs` what the handler returned.
  virtual void Intr(std::uint8_t n, Registers& regs) = 0;
};

}  // namespace tincta
