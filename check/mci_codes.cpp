/*
 * Asks the renderer about each of the 256 byte values that can follow '@' and keeps the answers in
 * a table indexed by that byte. For a code that shows text, the constructor measures the text and
 * has shift_of word the message in advance, so later lookups format nothing. Only the time is
 * given two widths, since its length changes with the hour.
 */
#include "check/mci_codes.h"

#include "check/rules.h"
#include "viewer/date_time.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

constexpr int kCodeWidth = 2;  // '@' and its character
const Time kNarrowestTime{9, 30, 0, 0};
const Time kWidestTime{12, 30, 0, 0};

// "7" or "7 to 8".
std::string span_of(int low, int high) {
  const std::string first = std::to_string(low);
  return low == high ? first : first + " to " + std::to_string(high);
}

// Both widths must lie on the same side of two columns, or near comes out negative; the callers
// pass equal widths or the time's two. For "9:30 am" to "12:30 pm", 7 and 8 columns, near is 5 and
// far is 6: "5 to 6" right. A code that shows nothing has 0 and 0, which gives 2 left.
std::string shift_of(std::uint8_t ch, const std::string& what, int narrowest, int widest) {
  if (narrowest == kCodeWidth && widest == kCodeWidth) return {};
  const bool right = widest > kCodeWidth;
  const int near = right ? narrowest - kCodeWidth : kCodeWidth - widest;
  const int far = right ? widest - kCodeWidth : kCodeWidth - narrowest;
  const char code[2] = {'@', static_cast<char>(ch)};
  const std::string columns = span_of(narrowest, widest) + (widest == 1 ? " column" : " columns");
  return rule_message(Rule::kMciWidth, {quoted(std::string_view(code, 2)), what, columns,
                                        span_of(near, far), right ? "right" : "left"});
}

}  // namespace

MciCodes::MciCodes(const ViewerState& state) : sample_shown_(state.config_source.sample_shown) {
  for (int c = 0; c < 256; ++c) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    const auto ch = static_cast<std::uint8_t>(c);
    Code& code = codes_[ch];
    code.effect = mci_effect(ch, kViewedLine);
    code.sample = mci_shows_sample_value(state, ch, kViewedLine);
    switch (code.effect) {
      case MciEffect::kShows: {
        code.text = mci_text(state, ch, kViewedLine);
        const int width = static_cast<int>(code.text.size());
        code.shift = shift_of(ch, code.text.empty() ? "nothing" : quoted(code.text), width, width);
        break;
      }
      case MciEffect::kDate: {
        code.text = mci_text(state, ch, kViewedLine);
        const int width = static_cast<int>(code.text.size());
        code.shift = shift_of(ch, "the date, " + quoted(code.text), width, width);
        break;
      }
      case MciEffect::kTime: {
        const std::string narrowest = format_time(kNarrowestTime);
        code.text = format_time(kWidestTime);
        code.shift =
            shift_of(ch, "the time, " + quoted(narrowest) + " to " + quoted(code.text),
                     static_cast<int>(narrowest.size()), static_cast<int>(code.text.size()));
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace tincta
