/*
 * Splits the file's bytes at the first Ctrl-Z and gathers flags and counts from both sides, from
 * which not_display() gives its verdict. The pieces must come in order, as seen_ and ended_ carry
 * over between calls of add(). NULs, control codes and prompts are weighed within the sample only;
 * ESC and '@' codes are looked for beyond it too.
 */
#include "check/file_sniff.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "check/foreign_codes.h"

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
  // A full sample is not enough by itself: without a Ctrl-Z or an ESC so far, an ESC further on
  // still counts.
  if (seen_ >= kSample && (ended_ || escapes_)) return false;
  const auto room =
      static_cast<std::size_t>(std::min<std::uint64_t>(kSample - seen_, bytes.size()));
  if (ended_) {  // the tail, up to the sample's end
    const std::string_view tail = bytes.substr(0, room);
    tail_.add(tail);
    seen_ += tail.size();
    return seen_ < kSample;
  }
  const std::size_t z = bytes.find(kCtrlZ);
  const std::string_view text = bytes.substr(0, z);
  const std::string_view sample = text.substr(0, room);
  if (!sample.empty() && std::memchr(sample.data(), 0, sample.size()) != nullptr) nul_ = true;
  std::size_t odd = 0;
  for (const char c : sample) odd += kOddControl[static_cast<std::uint8_t>(c)] ? 1 : 0;
  controls_ += odd;
  prompts_.add(text.substr(0, room));
  text_seen_ += std::min(room, text.size());
  seen_ += std::min(room, text.size());
  escapes_ = escapes_ || text.find(kEsc) != std::string_view::npos;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    // `known` stays false here, so "@X1F" sets the dialect's bit but the ambiguous "@X07" does
    // not.
    for (std::size_t d = 0; d < kForeignDialects.size(); ++d)
      if (kForeignDialects[d].shape == ForeignShape::kDialectAttr &&
          foreign_code_at(text, at, false, kForeignDialects[d]) > 0)
        foreign_known_ |= 1u << d;
  }
  if (z != std::string_view::npos) {
    ended_ = true;
    // One level deep at most: with ended_ set, the rest goes to the tail.
    return add(bytes.substr(z + 1));
  }
  return true;
}

std::string_view FileSniffer::not_display() const {
  if (nul_ || tail_.hides_nul()) return "NUL bytes";
  // Of 10 bytes, 6 odd ones are too many and 5 are not; an empty file passes.
  if (controls_ * 2 > text_seen_) return "mostly control codes";
  if (prompts_.is_prompt_source()) return "the source of a board's prompts";
  return {};
}

}  // namespace tincta
