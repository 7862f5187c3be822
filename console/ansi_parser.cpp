#include "console/ansi_parser.h"

namespace tincta {
namespace {

constexpr std::uint8_t kMusicEnd = 0x0E;  // Ctrl-N

}  // namespace

bool AnsiParser::finish() {
  const bool lone_escape = state_ == State::kEscape;
  state_ = State::kGround;
  return lone_escape;
}

void AnsiParser::start_sequence() {
  sequence_.form = AnsiSequence::Form::kCsi;
  sequence_.params[0] = 0;
  sequence_.count = 1;
  last_ = 0;
  sequence_.marker = 0;
  sequence_.intermediate = 0;
  sequence_.fault = AnsiFault::kNone;
  length_ = 0;
  quote_ = 0;
  at_param_start_ = true;
}

const char* AnsiParser::read_music(const char* p, const char* end) {
  while (p < end) {
    const auto b = static_cast<std::uint8_t>(*p);
    if (b == kMusicEnd) {
      state_ = State::kGround;
      return p + 1;
    }
    if (ends_sequence(b)) {
      state_ = State::kGround;
      return p;
    }
    ++p;
  }
  return p;
}

}  // namespace tincta
