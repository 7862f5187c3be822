// same_screen A B: compares two pane captures (tmux capture-pane -p -e) as a terminal
// shows them: each is drawn in a terminal emulator, then the cells are compared, glyph
// and colours for a character, the background alone for a blank (whose foreground and
// blink cannot be seen). The terminal's own default colours count as light grey on
// black, the default pair of the console (which the plain stream leaves to the reader's
// colours). Prints the first difference; exit code 0 when the screens look the same.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/terminal_emulator.h"

namespace {

using tincta::e2e::EmulatedCell;
using tincta::e2e::TerminalEmulator;

constexpr int kCols = 80;
constexpr int kRows = 30;

void Draw(TerminalEmulator& screen, const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) screen.feed(line + "\r\n");
}

int foreground(const EmulatedCell& cell) {
  return cell.fg == tincta::e2e::kDefaultColour ? 7 : cell.fg;
}

int background(const EmulatedCell& cell) {
  return cell.bg == tincta::e2e::kDefaultColour ? 0 : cell.bg;
}

bool look_the_same(const EmulatedCell& a, const EmulatedCell& b) {
  const bool blank_a = a.glyph == " ";
  const bool blank_b = b.glyph == " ";
  if (blank_a || blank_b) return blank_a && blank_b && background(a) == background(b);
  return a.glyph == b.glyph && foreground(a) == foreground(b) && background(a) == background(b) &&
         a.blink == b.blink;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same_screen CAPTURE_A CAPTURE_B\n");
    return 2;
  }
  TerminalEmulator a(kCols, kRows);
  TerminalEmulator b(kCols, kRows);
  Draw(a, argv[1]);
  Draw(b, argv[2]);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kCols; ++x) {
      if (!look_the_same(a.cell(x, y), b.cell(x, y))) {
        std::printf("row %d column %d differs:\n  %s\n  %s\n", y + 1, x + 1, a.row_text(y).c_str(),
                    b.row_text(y).c_str());
        return 1;
      }
    }
  }
  return 0;
}
