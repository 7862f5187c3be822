// The file shown as a serial line delivers it: ten bits a byte (start, eight data bits,
// stop) at the line's speed, the bytes counted against the console's clock. What is paced
// is what the caller's board would send: the file's bytes, colour codes included, with
// each MCI code counted as the length of the value it shows; prompts are not paced.
//
// The display is brought up to date once a frame: the bytes whose time falls within a
// frame go out together, the screen is presented at the frame's end and the console's
// back end waits until then, so pacing costs what waiting costs. A frame with nothing new
// presents nothing new. When the line has fallen behind by more than a few frames (the
// program waited for a key or a delay, or the display was slow), it goes on from now
// rather than rushing to catch up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_pace.h"

namespace tincta {

class Console;

inline constexpr long kMinBaud = 50;
inline constexpr long kMaxBaud = 921600;
inline constexpr int kFrameMs = 30;

// The speed asked for that is the caller's, TINCTA.CFG's BAUDRATE.
inline constexpr long kCallersBaud = -1;

// A line's speed as written: decimal digits only, kMinBaud to kMaxBaud.
std::optional<long> parse_baud(std::string_view text);
// A speed a user asks for: one parse_baud takes, or "caller" (kCallersBaud).
std::optional<long> read_line_speed(std::string_view text);

class Pacer final : public LinePace {
 public:
  // `bits_per_second` 0: as fast as can be, until the file sets a speed.
  Pacer(Console& console, long bits_per_second);

  std::size_t take(std::size_t n) override;
  void set_speed(long bits_per_second) override;
  bool limited() const override { return speed_ > 0; }
  // Waits until the last byte's time, and shows it: before a prompt, and at the end.
  void catch_up() override;

 private:
  void start();
  // Waits until the line's time `line_us` and presents the screen.
  void show_at(double line_us);
  double byte_us() const { return 1e7 / static_cast<double>(speed_); }

  Console& console_;
  long speed_;
  bool started_ = false;
  std::int64_t start_ms_ = 0;  // the console's clock at the line's time 0
  double line_us_ = 0;         // the line's time at the end of the bytes taken
  double frame_end_us_ = 0;    // the end of the frame the bytes now go in
};

// `n` bytes the line carries that show nothing (a colour code): while the console's output
// is paced, their time passes.
void pass_on_line(Console& console, std::size_t n);

}  // namespace tincta
