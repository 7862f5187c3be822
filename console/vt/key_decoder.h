// Turns the bytes a terminal sends for keys into DOS key codes: an ordinary key is its
// code page 437 code (typed UTF-8 mapped back), an extended key is 0 followed by its PC
// scan code. Pure: bytes and the time they arrived come in explicitly, so the lone-Escape
// timeout is tested without waiting.
//
// Besides keys it recognises Ctrl-Break (Ctrl-\ and a tty BREAK, which a terminal in
// PARMRK mode sends as 0xFF 0x00 0x00) and, only while one is awaited, the terminal's
// cursor position report. Whatever else a terminal reports is swallowed, never a key:
// - control strings, up to BEL or ST (ESC \): OSC (ESC ]: colour, title and clipboard
//   replies), DCS (ESC P: DECRQSS and XTGETTCAP answers, DA3, XTVERSION), SOS (ESC X),
//   PM (ESC ^) and APC (ESC _: graphics replies). As in every sequence, each byte must
//   come within the escape timeout of the one before, and a string longer than
//   kMaxStringLength is given up (what follows it counts as keys again); so a string's
//   start typed by hand settles as the Alt key it is (ESC P Alt+P, ESC X Alt+X, ESC ]
//   nothing). A control key inside a string cuts it off and counts as typed;
// - replies in CSI form: primary and secondary device attributes (CSI ? ... c,
//   CSI > ... c), mode reports (CSI ? ... $ y), the keyboard protocol's flags
//   (CSI ? ... u), the extended position report (CSI ? row;col;page R), a cursor
//   position report nobody asked for (CSI row;col R, except row 1 in columns 2 to 16,
//   which is F3 with modifiers), the status report (CSI 0 n), window reports
//   (CSI ... t), focus in and out (CSI I, CSI O) and mouse reports (CSI < ... M or m,
//   and the old form CSI M with its three bytes).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/backend.h"
#include "console/screen.h"
#include "console/vt/charset.h"

namespace tincta {

class KeyDecoder {
 public:
  // How long a sequence may stay incomplete before its bytes count as typed alone.
  static constexpr std::int64_t kEscapeTimeoutMs = 50;
  // The longest control string taken as a reply (a colour reply is 25 bytes, a title
  // some dozens), and the longest CSI sequence (xterm's device attributes are 35).
  static constexpr std::size_t kMaxStringLength = 512;
  static constexpr std::size_t kMaxSequenceLength = 128;

  void add(std::uint8_t byte, std::int64_t now_ms);
  void add(std::string_view bytes, std::int64_t now_ms);
  // Settles a sequence that has been incomplete for kEscapeTimeoutMs: a lone ESC is the
  // Escape key, ESC ESC is Alt+Escape, ESC O is Alt+O; anything else is dropped.
  void timeout(std::int64_t now_ms);
  // When timeout() has work to do; nullopt while no sequence is incomplete.
  std::optional<std::int64_t> deadline() const;

  bool has_key() const { return break_ || !codes_.empty(); }
  // The next key (call only when has_key()); a Ctrl-Break comes out before any key typed
  // ahead of it, as a PC empties its buffer.
  KeyInput pop();
  bool break_pending() const { return break_; }
  // Forgets the keys and any Break waiting, and any incomplete sequence.
  void clear();

  // While on, CSI row;col R is taken as a cursor position report, not as F3 with
  // modifiers (which sends the same bytes); the first report turns it off.
  void expect_cursor_report(bool on) { expect_report_ = on; }
  // The report received (0-based column and row), once.
  std::optional<Point> take_cursor_report();

  // For a terminal in an 8-bit character set (see TerminalCharset::key_bytes()): bytes
  // 0x80-0xFF typed are looked up in `table` instead of being read as UTF-8.
  void set_key_bytes(std::optional<KeyByteTable> table) { key_bytes_ = std::move(table); }

 private:
  void unmark(std::uint8_t byte);  // after PARMRK's marks are taken off
  void feed_escape(std::uint8_t byte);
  void feed_csi(std::string_view seq, std::uint8_t byte, bool alt);
  void feed_ss3(std::string_view seq, std::uint8_t byte, bool alt);
  void finish_alt(std::uint8_t key, bool alt);
  void abandon(std::uint8_t byte);
  void feed_string(std::uint8_t byte);
  void end_string();
  void settle_string_start();  // the string's ESC and introducer were an Alt key
  void feed_utf8(std::uint8_t byte);
  void plain(std::uint8_t byte);
  void finish_csi(std::string_view body, bool alt);
  void finish_ss3(std::string_view body, bool alt);
  void finish_other(int code, int mods);
  void finish_alt_char(std::uint8_t ch);
  void push_scan(std::uint8_t scan);
  void push_code(std::uint8_t code) { codes_.push_back(code); }
  void ctrl_break();

  std::deque<std::uint8_t> codes_;
  bool break_ = false;
  std::string pending_;  // an incomplete ESC sequence or UTF-8 character
  std::size_t utf8_needed_ = 0;
  // A control string being swallowed; pending_ holds its ESC and introducer.
  bool in_string_ = false;
  std::size_t string_length_ = 0;
  bool string_escape_ = false;  // an ESC inside it: ST, or a new sequence cutting it off
  int mark_ = 0;                // PARMRK bytes seen: 1 after 0xFF, 2 after 0xFF 0x00
  std::int64_t last_ms_ = 0;
  bool expect_report_ = false;
  std::optional<Point> report_;
  std::optional<KeyByteTable> key_bytes_;
};

}  // namespace tincta
