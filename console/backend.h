// What a console back end offers: a real terminal (vt), a plain stream (output that is
// not a terminal) or the headless one of the tests. The Console drives it; nothing above
// the console sees a back end's bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/file_look.h"
#include "console/screen.h"

namespace tincta {

struct StartInfo {
  int rows = kScreenRows;  // screen rows of the model
  Point cursor{0, 0};      // where the cursor stands at start-up
  std::uint8_t attr_under_cursor = 0x07;
  bool cells_known = true;  // false: cells start unknown (a terminal)
};

struct KeyInput {
  enum class Kind { Key, Break };
  Kind kind = Kind::Key;
  std::uint8_t code = 0;  // a DOS key byte: a code page 437 character, or 0 then a scan code
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Called once by the Console's constructor.
  virtual StartInfo start() = 0;

  // Screen back ends show the model; present() must bring the display up to date
  // (called before a key read, a delay, a bell and at the end), maybe_present() may
  // do so when the back end judges it due (called after output; bounded rate).
  virtual void present(Screen& screen) = 0;
  virtual void maybe_present(Screen& screen) { (void)screen; }
  // The program's output ends: what is left goes out, a stream's closing bytes too.
  // Like every call that writes, it may end the program when a write fails.
  virtual void finish(Screen& screen) { present(screen); }

  // The look of the file shown, settled once it is open and before its first cell is
  // drawn (see console/file_look.h): cells drawn from then on take it. Until then a back
  // end draws as FileLook{} says. Back ends without a look of their own ignore it.
  virtual void set_look(const FileLook& look) { (void)look; }
  // True for a back end that draws the console as wide as the look's columns (a
  // picture): the console's screen is then made that wide. Every other draws 80.
  virtual bool takes_columns() const { return false; }

  virtual void bell() = 0;
  virtual void delay(int ms) = 0;
  // Milliseconds on a clock that only goes forward, from an arbitrary start: what output
  // paced in time is measured against. Back ends that sleep in delay() read the host's
  // monotonic clock; those that do not (a picture, the tests) count their delays.
  virtual std::int64_t clock_ms() { return 0; }

  // Blocks until a key code is available. Break when Ctrl-Break was pressed, or when no
  // keyboard can be read any more (input ended).
  virtual KeyInput read_key() = 0;
  // True once a Ctrl-Break is waiting (a key or a signal); checked at every console
  // write and key read, so it must be cheap.
  virtual bool break_pending() = 0;
  virtual void discard_typeahead() = 0;

  // Stream back ends (output that is not a terminal) keep no screen: the console hands
  // them the characters written, with the attribute in force and whether it is plain
  // (see Cell::plain), and its screen operations do nothing.
  virtual bool is_stream() const { return false; }
  virtual void stream_text(std::uint8_t attr, bool plain, std::string_view cp437) {
    (void)attr;
    (void)plain;
    (void)cp437;
  }

  // Back ends that keep what leaves the screen (a picture of a whole file) are told before
  // a row scrolls out of the top of the window and before ClrScr blanks the window.
  // keeps_rows() is asked once, at the console's start; the others are never called when
  // it is false.
  virtual bool keeps_rows() const { return false; }
  // `cells` is the whole screen row at the window's top; the window spans columns
  // left..right (0-based, inclusive), the part that scrolls away.
  virtual void row_leaving(const Cell* cells, int left, int right) {
    (void)cells;
    (void)left;
    (void)right;
  }
  // The window min..max (0-based screen corners, inclusive) is about to be blanked.
  virtual void window_clearing(const Screen& screen, Point min, Point max) {
    (void)screen;
    (void)min;
    (void)max;
  }
};

}  // namespace tincta
