// The renderers' fuzz harness: the first bytes pick a window, the next 617 are a
// TINCTA.CFG record (so any substitution values, prompts included), the rest is the
// string. Keys for pause prompts come from the record too. The string lies in a heap
// block of exactly its size, so a read past its end is caught; after rendering the
// cursor must be inside the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "console/program_exit.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "shared/tncrec.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless.h"
#include "viewer/viewer_state.h"

namespace tincta::fuzzing {

using Renderer = void (*)(ViewerState&, Console&, std::string_view);

inline void check_cursor_in_window(const Console& console) {
  const Point c = console.screen().cursor;
  const Point lo = console.WindMin();
  const Point hi = console.WindMax();
  if (c.x < lo.x || c.x > hi.x || c.y < lo.y || c.y > hi.y) std::abort();
}

inline int render_fuzz(const std::uint8_t* data, std::size_t size, Renderer render) {
  if (size < 2) return 0;
  const std::uint8_t shape = data[0];
  const bool stream = (data[1] & 1) != 0;
  data += 2;
  size -= 2;

  std::array<std::uint8_t, kTincRecSize> record{};
  const std::size_t record_bytes = size < record.size() ? size : record.size();
  std::memcpy(record.data(), data, record_bytes);
  data += record_bytes;
  size -= record_bytes;

  const std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
  if (size > 0) std::memcpy(text.get(), data, size);

  HeadlessBackend backend =
      stream ? HeadlessBackend(HeadlessBackend::Stream{}) : HeadlessBackend(kScreenRows);
  // Keys: a few of each kind a prompt may meet; the script's end reads as a break.
  backend.push_keys(std::string_view(reinterpret_cast<const char*>(record.data() + 333), 8));
  Console console(backend);
  test_support::FixedClock clock{{2024, 2, 29, 4}, {23, 59, 59, 99}};
  Dos dos("/", {}, {}, clock);
  PlainDosInterrupts interrupts;
  Multitasker multitasker{interrupts};
  ViewerState state{.dos = dos, .multitasker = multitasker};
  state.TASKING = (shape & 0x80) != 0;
  state.output = stream ? OutputMode::kStream : OutputMode::kTerminal;
  fill_substitution_values(decode_tinc_rec(record), state.values);

  // The driver's window, or a narrow one somewhere on the screen.
  if ((shape & 1) == 0) {
    console.Window(1, 1, 80, 24);
  } else {
    const int x1 = 1 + (shape >> 1) % 40;
    const int y1 = 1 + (shape >> 3) % 12;
    console.Window(x1, y1, x1 + 1 + (shape % 30), y1 + (shape >> 4) % 10);
  }
  try {
    render(state, console, std::string_view(text.get(), size));
  } catch (const ProgramExit&) {
    // Ctrl-C at a pause prompt, or the key script used up.
  }
  check_cursor_in_window(console);
  return 0;
}

}  // namespace tincta::fuzzing
