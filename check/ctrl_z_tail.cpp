/*
 * Judges the bytes after a Ctrl-Z in one pass, without holding them all. Adding a piece updates
 * the offsets of the first telling bytes, counted from the tail's start, and keeps the last bytes.
 * The questions asked afterwards look for a SAUCE record in those and compare the offsets with its
 * start.
 */
#include "check/ctrl_z_tail.h"

#include <algorithm>
#include <optional>

#include "shared/sauce.h"

namespace tincta {
namespace {

constexpr std::string_view kPadding{"\x1a\0", 2};
constexpr std::size_t kKept = kSauceTailMax;

}  // namespace

void CtrlZTail::add(std::string_view bytes) {
  if (first_other_ == UINT64_MAX) {
    const std::size_t other = bytes.find_first_not_of(kPadding);
    if (other != std::string_view::npos) first_other_ = size_ + other;
  }
  if (first_code_ == UINT64_MAX) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      // A colour code may be split between pieces: '|' ends one and its digit opens the next.
      const char before = i > 0 ? bytes[i - 1] : last_byte_;
      if (c == '\x1b' || ((before == '|' || before == '\x03') && c >= '0' && c <= '9')) {
        first_code_ = size_ + i;
        break;
      }
    }
  }
  if (first_nul_ == UINT64_MAX && first_other_ != UINT64_MAX) {
    // Starts at the first byte that is no padding: with size_ 10 and first_other_ 13, at index 3.
    // If that byte came in an earlier piece, the whole piece is searched.
    const std::size_t from = first_other_ > size_ ? first_other_ - size_ : 0;
    if (const std::size_t nul = bytes.find('\0', from); nul != std::string_view::npos)
      first_nul_ = size_ + nul;
  }
  if (!bytes.empty()) last_byte_ = bytes.back();
  size_ += bytes.size();
  if (bytes.size() >= kKept) {
    last_.assign(bytes.substr(bytes.size() - kKept));
    return;
  }
  last_.append(bytes);
  // Trimmed only past twice the kept size, so small pieces don't move the buffer at each call.
  if (last_.size() > 2 * kKept) last_.erase(0, last_.size() - kKept);
}

std::uint64_t CtrlZTail::record_start() const {
  const std::optional<Sauce> sauce = read_sauce(last_, size_);
  return sauce ? sauce->start : size_;
}

bool CtrlZTail::hides_nul() const {
  return hidden() > 0 && first_nul_ < record_start();
}

bool CtrlZTail::hides_codes() const {
  return hidden() > 0 && first_code_ < record_start();
}

std::uint64_t CtrlZTail::hidden() const {
  if (first_other_ == UINT64_MAX) return 0;
  const std::uint64_t start = record_start();
  // If the first byte that is no padding belongs to the record, nothing is hidden.
  return first_other_ >= start ? 0 : start;
}

}  // namespace tincta
