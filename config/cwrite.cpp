// The caret-code writer: a scan of the string for the shared colour codes.
#include "config/cwrite.h"

#include <cstdint>

#include "console/console.h"
#include "shared/colour_codes.h"

namespace tincta {
namespace {

// |16 to |22 set the background to the code minus this.
constexpr int kBackgroundBase = 15;

}  // namespace

void CWRITE(Console& console, std::string_view S) {
  // Positions run 1..N as in a length-prefixed string. A code cut off by the end of the
  // string is dropped: nothing past position N is read.
  const std::size_t N = S.size();
  if (N == 0) return;
  std::size_t i = 1;
  auto at = [&](std::size_t pos) { return S[pos - 1]; };
  for (;;) {
    const char c = at(i);
    if (c == '^') {
      ++i;
      if (i <= N) apply_caret(console, static_cast<std::uint8_t>(at(i)), false);
    } else if (c == '|') {
      ++i;
      if (i <= N) {
        const char d = at(i);
        if (d >= '0' && d <= '2') {
          ++i;
          if (i <= N && at(i) >= '0' && at(i) <= '9')
            apply_pipe(console, (d - '0') * 10 + (at(i) - '0'), kBackgroundBase);
        }
      }
    } else {
      console.write(c);
    }
    if (i >= N) return;
    ++i;
  }
}

}  // namespace tincta
