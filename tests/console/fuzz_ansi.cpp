// Fuzzing the console's ANSI mode with whatever a display file may hold: it must never
// crash, never touch a cell outside the window or leave the cursor outside it, and give
// the same screen whether the bytes come in one write or in pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "tests/support/headless.h"

namespace {

struct Run {
  tincta::HeadlessBackend backend;
  tincta::Console console{backend};
};

void Prepare(Run& run, const tincta::Point& top_left, const tincta::Point& bottom_right) {
  // Marks the whole screen, so that a write outside the window shows.
  std::vector<std::uint8_t> image(4000);
  for (std::size_t i = 0; i < image.size(); i += 2) image[i] = '~';
  run.console.paint_screen(image);
  run.console.Window(top_left.x + 1, top_left.y + 1, bottom_right.x + 1, bottom_right.y + 1);
  run.console.set_ansi(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  // The first four bytes choose the window (left, right, top, bottom), the fifth the
  // size of the pieces.
  const int left = data[0] % 80;
  const int right = left + data[1] % (80 - left);
  const int top = data[2] % 25;
  const int bottom = top + data[3] % (25 - top);
  const tincta::Point top_left{left, top};
  const tincta::Point bottom_right{right, bottom};
  const std::size_t piece = 1 + data[4] % 17;
  const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);

  Run whole;
  Run pieces;
  Prepare(whole, top_left, bottom_right);
  Prepare(pieces, top_left, bottom_right);
  whole.console.write(text);
  for (std::size_t i = 0; i < text.size(); i += piece) pieces.console.write(text.substr(i, piece));

  const tincta::Screen& screen = whole.console.screen();
  const tincta::Point cursor = screen.cursor;
  const tincta::Point min = whole.console.WindMin();
  const tincta::Point max = whole.console.WindMax();
  if (cursor.x < min.x || cursor.x > max.x || cursor.y < min.y || cursor.y > max.y) std::abort();
  for (int y = 0; y < screen.rows(); ++y) {
    for (int x = 0; x < tincta::kScreenCols; ++x) {
      const bool inside = x >= min.x && x <= max.x && y >= min.y && y <= max.y;
      if (!inside && screen.at(x, y).ch != '~') std::abort();
      if (!(screen.at(x, y) == pieces.console.screen().at(x, y))) std::abort();
    }
  }
  if (pieces.console.screen().cursor != cursor) std::abort();
  if (pieces.console.TextAttr() != whole.console.TextAttr()) std::abort();
  if (pieces.backend.bells() != whole.backend.bells()) std::abort();
  return 0;
}
