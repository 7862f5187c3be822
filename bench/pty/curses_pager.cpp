// The reference for pty_bench's bytes per page: an ncurses program that pages the
// viewer's plain SGR stream the way the viewer pages the file it came from. A window of
// 24 rows that scrolls (scrollok, idlok), a status line in yellow on red on row 25, and
// after every 24 lines the Continue prompt on the row below them; a key erases it and
// goes on. Colours as the stream has them: SGR 30-37 and 90-97 foregrounds, 40-47
// backgrounds, 5 blink, 0 and 39/49 the terminal's own.
//
//   curses_pager FILE
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kPageLines = 24;

struct Pen {
  int fg = -1;
  int bg = -1;
  bool blink = false;
};

// One pair for every foreground (default and 0-15) and background (default and 0-7).
short pair_of(const Pen& pen) {
  return static_cast<short>(1 + (pen.fg + 1) * 9 + (pen.bg + 1));
}

void make_pairs() {
  for (int fg = -1; fg < 16; ++fg) {
    for (int bg = -1; bg < 8; ++bg) {
      init_pair(pair_of(Pen{fg, bg, false}), static_cast<short>(fg), static_cast<short>(bg));
    }
  }
}

void set_pen(WINDOW* win, const Pen& pen) {
  wattrset(win, static_cast<int>(COLOR_PAIR(pair_of(pen))) | (pen.blink ? A_BLINK : 0));
}

// Applies one SGR parameter list ("93;40") to the pen.
void apply_sgr(const std::string& params, Pen& pen) {
  std::size_t at = 0;
  do {
    const std::size_t end = params.find(';', at);
    const int n = std::atoi(params.substr(at, end - at).c_str());
    if (n == 0) {
      pen = Pen{};
    } else if (n == 5) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if (n >= 30 && n <= 37) {
      pen.fg = n - 30;
    } else if (n >= 90 && n <= 97) {
      pen.fg = n - 90 + 8;
    } else if (n == 39) {
      pen.fg = -1;
    } else if (n >= 40 && n <= 47) {
      pen.bg = n - 40;
    } else if (n == 49) {
      pen.bg = -1;
    }
    at = end == std::string::npos ? end : end + 1;
  } while (at != std::string::npos);
}

// Writes one line of the stream (without its line feed) into the window.
void write_line(WINDOW* win, const std::string& line, Pen& pen) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t esc = line.find('\x1b', at);
    const std::size_t text_end = esc == std::string::npos ? line.size() : esc;
    if (text_end > at) waddnstr(win, line.data() + at, static_cast<int>(text_end - at));
    if (esc == std::string::npos) break;
    const std::size_t m = line.find('m', esc);
    if (m == std::string::npos) break;
    apply_sgr(line.substr(esc + 2, m - esc - 2), pen);
    set_pen(win, pen);
    at = m + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: curses_pager FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "curses_pager: cannot read %s\n", argv[1]);
    return 1;
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  use_default_colors();
  make_pairs();
  WINDOW* text = newwin(kPageLines, 80, 0, 0);
  WINDOW* status = newwin(1, 80, kPageLines, 0);
  scrollok(text, TRUE);
  idlok(text, TRUE);
  keypad(text, TRUE);
  wbkgd(status, COLOR_PAIR(pair_of(Pen{14, 4, false})));
  waddstr(status, "Tincta V1.0  Mul-Tsk : None");
  wnoutrefresh(status);

  Pen pen;
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (lines == 0 && line.empty()) continue;  // what the viewer writes before the file
    write_line(text, line, pen);
    waddch(text, '\n');
    if (++lines % kPageLines != 0) continue;
    const Pen kept = pen;
    set_pen(text, Pen{11, -1, false});
    waddstr(text, "More (Y/n/c)?");
    wrefresh(text);
    const int key = wgetch(text);
    if (key == 'n' || key == 'N') break;
    wmove(text, getcury(text), 0);
    wclrtoeol(text);
    pen = kept;
    set_pen(text, pen);
  }
  wrefresh(text);
  endwin();
  return 0;
}
