#include "bench/picture_rows.h"

#include <string>

#include "console/console.h"
#include "pictures/recorder.h"

namespace tincta::bench {
namespace {

std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

constexpr const char* kWords[] = {"Welcome", "to",  "the",   "board", "Files", "Messages",
                                  "Doors",   "[F]", "Sysop", "node",  "1994",  "caller"};
constexpr std::uint8_t kDrawing[] = {0xB0, 0xB1, 0xB2, 0xC4, 0xCD, 0xDB, 0xDC, 0xDF, 0xB3, 0xBA};

void write_line(Console& console, std::uint32_t& state) {
  int col = 0;
  while (col < 72) {
    console.SetTextAttr(static_cast<std::uint8_t>(Next(state) & 0xFF));
    std::string piece;
    if (Next(state) % 3 == 0) {
      piece.assign(1 + Next(state) % 8, static_cast<char>(kDrawing[Next(state) % 10]));
    } else {
      piece = kWords[Next(state) % 12];
      piece += ' ';
    }
    console.write(piece);
    col += static_cast<int>(piece.size());
  }
  console.SetTextAttr(0x07);
  console.write_line_end();
}

}  // namespace

std::string record_generated_lines(RowSink& sink, long lines, std::uint32_t seed) {
  ScreenRecorder recorder(sink);
  Console console(recorder);
  for (long i = 0; i < lines; ++i) write_line(console, seed);
  return recorder.finish_picture(console.screen()).reason;
}

PsfFont bench_font(bool& is_default) {
  PsfLoad load = load_default_font();
  is_default = load.font.has_value();
  if (load.font) return std::move(*load.font);
  PsfFont font;
  font.rows.resize(256 * 16);
  std::uint32_t state = 7;
  for (std::size_t i = 0; i < font.rows.size(); ++i) {
    font.rows[i] = static_cast<std::uint8_t>(Next(state) & 0x7E);
  }
  return font;
}

}  // namespace tincta::bench
