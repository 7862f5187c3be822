// What each MCI code does and shows with the sample values in use, looked up once for a
// run from the renderer's own table (viewer/code_renderer.h): the text it shows, the
// columns it takes, and the problem to report where it moves what follows. The time @b
// is taken at its widest ("12:30 pm"), with its narrowest ("9:30 am") in the report.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "viewer/code_renderer.h"

namespace tincta {

struct ViewerState;

class MciCodes {
 public:
  explicit MciCodes(const ViewerState& state);

  MciEffect effect(std::uint8_t ch) const { return codes_[ch].effect; }
  // What a code of kShows, kDate or kTime shows (the time at its widest).
  const std::string& text(std::uint8_t ch) const { return codes_[ch].text; }
  // The message of a code that shows more or fewer columns than its two; empty for one
  // that does not.
  const std::string& shift_message(std::uint8_t ch) const { return codes_[ch].shift; }
  // The code is checked as it shows: one that shows a built-in sample value marks the
  // state's ConfigSource::sample_shown.
  void note_shown(std::uint8_t ch) const {
    if (codes_[ch].sample) sample_shown_->store(true, std::memory_order_relaxed);
  }

 private:
  struct Code {
    MciEffect effect = MciEffect::kNone;
    std::string text;
    std::string shift;
    bool sample = false;  // shows a built-in sample value that is to be said
  };
  std::array<Code, 256> codes_;
  std::atomic<bool>* sample_shown_ = nullptr;
};

}  // namespace tincta
