// A small program on the console: with no argument a tour of what the console does
// (windows, scrolling, colours and blink, wrapping, backspace, ClrEol, the screen paint,
// line input); with an argument one scene that the end-to-end tests look at.
//
//   console_demo            the tour
//   console_demo inline     one plain line where the cursor stands, then waits for a key
//   console_demo colours    every attribute once, "done", then waits for a key
//   console_demo scroll [N] a status line on row 25 and N lines (40) through rows 1-24,
//                           written at once
//   console_demo keys       prints the codes of every key read until 'q'
//   console_demo wait       waits for keys forever (Ctrl-Break ends it)
//   console_demo flood      writes lines without end and reads no key (Ctrl-Break ends it)
//   console_demo stream     two lines, plain then coloured, and ends
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/vt/terminal.h"

namespace tincta {
namespace {

void StatusLine(Console& c, std::string_view text) {
  c.Window(1, 25, 80, 25);
  c.TextBackground(4);
  c.TextColor(14);
  c.ClrScr();
  c.write(text);
  c.Window(1, 1, 80, 24);
  c.TextBackground(0);
  c.TextColor(7);
}

int Inline(Console& c) {
  c.write_line("inline start: the earlier lines stay");
  c.ReadKey();
  return 0;
}

int Colours(Console& c) {
  for (int attr = 0; attr < 256; ++attr) {
    c.SetTextAttr(static_cast<std::uint8_t>(attr));
    c.write(static_cast<char>('A' + attr % 26));
  }
  c.SetTextAttr(0x07);
  c.write_line_end();
  c.write_line("done");
  c.ReadKey();
  return 0;
}

int Scroll(Console& c, int lines) {
  StatusLine(c, " console_demo | scroll");
  c.ClrScr();
  for (int line = 1; line <= lines; ++line) {
    c.TextColor(static_cast<std::uint8_t>(1 + line % 15));
    c.write("line ");
    c.write_number(line);
    c.TextColor(7);
    c.write_line(" of the scrolling window");
  }
  c.write("end");
  c.ReadKey();
  return 0;
}

int Keys(Console& c) {
  c.write_line("ready");
  for (;;) {
    const std::uint8_t key = c.ReadKey();
    if (key == 'q') return 0;
    c.write("key ");
    c.write_number(key);
    if (key == 0) {
      c.write(' ');
      c.write_number(c.ReadKey());
    }
    c.write_line_end();
  }
}

int Wait(Console& c) {
  c.write_line("waiting");
  for (;;) c.ReadKey();
}

int Flood(Console& c) {
  for (long line = 1;; ++line) {
    c.write("flooding, line ");
    c.write_number(line);
    c.write_line_end();
  }
}

int Stream(Console& c) {
  c.write_line("plain line");
  c.TextColor(14);
  c.TextBackground(1);
  c.write("yellow on blue\r\n");
  return 0;
}

int Tour(Console& c) {
  StatusLine(c, " console_demo | Esc ends, Enter goes on");
  c.ClrScr();
  c.TextColor(15);
  c.write_line("The console on this terminal");
  c.TextColor(7);
  for (int fg = 0; fg < 16; ++fg) {
    c.TextColor(static_cast<std::uint8_t>(fg));
    c.write(" colour ");
    c.write_number(fg);
  }
  c.write_line_end();
  c.TextColor(12 | 16);
  c.write_line("This line blinks.");
  c.TextColor(7);
  c.write("Backspace moves left: abc\b\b*");
  c.write_line_end();
  c.write(std::string(100, '='));  // wraps at the window's right edge
  c.write_line_end();
  c.Window(21, 10, 60, 16);
  c.TextBackground(1);
  c.ClrScr();
  for (int line = 1; line <= 12; ++line) {
    c.write("a narrow window, line ");
    c.write_number(line);
    c.write_line_end();
  }
  c.GotoXY(1, 1);
  c.ClrEol();
  c.write("ClrEol cleared this row");
  c.Window(1, 1, 80, 24);
  c.TextBackground(0);
  c.GotoXY(1, 18);
  c.write("Your name: ");
  const std::string name = c.read_line(30);
  c.write("Hello, ");
  c.write_line(name);
  c.write("Press a key for the screen paint...");
  if (c.ReadKey() == 27) return 0;
  std::vector<std::uint8_t> image(4000);
  for (int i = 0; i < 2000; ++i) {
    image[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(0xB0 + i % 4);
    image[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(0x10 + i / 80 % 7);
  }
  c.paint_screen(image);
  c.GotoXY(1, 24);
  c.ReadKey();
  return 0;
}

int Run(std::string_view scene, int count, Console& c) {
  if (scene == "inline") return Inline(c);
  if (scene == "colours") return Colours(c);
  if (scene == "scroll") return Scroll(c, count > 0 ? count : 40);
  if (scene == "keys") return Keys(c);
  if (scene == "wait") return Wait(c);
  if (scene == "flood") return Flood(c);
  if (scene == "stream") return Stream(c);
  return Tour(c);
}

}  // namespace
}  // namespace tincta

int main(int argc, char** argv) {
  const std::string_view scene = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  std::unique_ptr<tincta::Backend> backend;
  if (tincta::stdout_is_terminal()) {
    std::string error;
    backend = tincta::open_vt_backend(error);
    if (!backend) {
      std::fprintf(stderr, "console_demo: %s\n", error.c_str());
      return 1;
    }
  } else {
    backend = tincta::open_fd_stream_backend(1, true);
  }
  try {
    tincta::Console console(*backend);
    const int code = tincta::Run(scene, count, console);
    console.finish();
    return code;
  } catch (const tincta::ProgramExit& end) {
    return end.code;
  }
}
