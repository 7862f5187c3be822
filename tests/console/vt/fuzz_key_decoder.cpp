// Fuzzing the key decoder with whatever bytes a terminal (or anyone writing to it) may
// send, at arbitrary times: it must never crash, and never hand out a half key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/vt/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tincta::KeyDecoder decoder;
  std::int64_t now = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // A byte with the top bits 0xF8 set stands for a pause, to reach the timeouts too.
    if ((data[i] & 0xF8) == 0xF8 && i + 1 < size) {
      now += data[++i];
      decoder.timeout(now);
      decoder.expect_cursor_report((data[i] & 1) != 0);
      continue;
    }
    decoder.add(data[i], now);
  }
  decoder.timeout(now + 1000);
  bool after_zero = false;
  while (decoder.has_key()) {
    const tincta::KeyInput key = decoder.pop();
    if (key.kind == tincta::KeyInput::Kind::Break) continue;
    after_zero = !after_zero && key.code == 0;
  }
  // An extended key is always 0 and its scan code: the queue never ends on a lone 0.
  if (after_zero) std::abort();
  return 0;
}
