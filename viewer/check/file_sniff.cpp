#include "viewer/check/file_sniff.h"

#include <algorithm>
#include <array>

namespace tincta {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kCtrlZ = 0x1A;

// Control codes that show as glyphs and that no text writer puts in by itself.
constexpr auto kOddControl = [] {
  std::array<bool, 256> odd{};
  for (int c = 1; c < 32; ++c) odd[static_cast<std::size_t>(c)] = true;
  for (const int c : {7, 8, 9, 10, 12, 13, 0x1B}) odd[static_cast<std::size_t>(c)] = false;
  return odd;
}();

}  // namespace

bool FileSniffer::add(std::string_view bytes) {
  if (ended_) return false;
  const std::size_t z = bytes.find(kCtrlZ);
  if (z != std::string_view::npos) {
    bytes = bytes.substr(0, z);
    ended_ = true;
  }
  if (seen_ < kSample) {
    const std::string_view sample = bytes.substr(
        0, static_cast<std::size_t>(std::min<std::uint64_t>(kSample - seen_, bytes.size())));
    for (const char c : sample) {
      const auto b = static_cast<std::uint8_t>(c);
      nul_ |= b == 0;
      controls_ += kOddControl[b] ? 1 : 0;
    }
    seen_ += sample.size();
  }
  escapes_ = escapes_ || bytes.find(kEsc) != std::string_view::npos;
  if (escapes_ && seen_ >= kSample) ended_ = true;
  return !ended_;
}

std::string_view FileSniffer::not_display() const {
  if (nul_) return "NUL bytes";
  if (controls_ * 2 > seen_) return "mostly control codes";
  return {};
}

}  // namespace tincta
