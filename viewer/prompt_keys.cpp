#include "viewer/prompt_keys.h"

#include <array>
#include <string_view>

#include "console/console.h"

namespace tincta {

void erase_by_stored_length(Console& console, std::size_t stored_length) {
  static constexpr std::array<char, 64> kBackspaces = [] {
    std::array<char, 64> b{};
    b.fill('\b');
    return b;
  }();
  while (stored_length > 0) {
    const std::size_t n = stored_length < kBackspaces.size() ? stored_length : kBackspaces.size();
    console.write(std::string_view(kBackspaces.data(), n));
    stored_length -= n;
  }
  console.ClrEol();
}

PromptHold::PromptHold(Console& console) : console_(console) {
  console_.hold_ansi(true);
}

PromptHold::~PromptHold() {
  console_.hold_ansi(false);
}

}  // namespace tincta
