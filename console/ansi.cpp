#include "console/ansi.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "console/console.h"
#include "console/vga_look.h"

namespace tincta {
namespace {

constexpr char kEsc = 0x1B;
constexpr std::uint8_t kMusicEnd = 0x0E;  // Ctrl-N

// ANSI colour order to DOS colour numbers (the same swap works both ways).
constexpr std::uint8_t kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The DOS colour among the first `colours` nearest to (r, g, b); ties go to the lower.
std::uint8_t nearest_colour(int r, int g, int b, int colours) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < colours; ++i) {
    const int dr = r - kVgaPalette[i].r;
    const int dg = g - kVgaPalette[i].g;
    const int db = b - kVgaPalette[i].b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

// The rendition's bits (see rendition_): the attribute byte's, then reverse and concealed.
constexpr std::uint16_t kFgBits = 0x0F;  // colour and intensity
constexpr std::uint16_t kColourBits = 0x07;
constexpr std::uint16_t kBright = 0x08;
constexpr std::uint16_t kBgBits = 0x70;
constexpr std::uint16_t kBlink = 0x80;
constexpr std::uint16_t kReverse = 0x100;
constexpr std::uint16_t kConcealed = 0x200;
constexpr std::uint16_t kAllBits = 0x3FF;

// What an SGR code does to the rendition: keeps the bits of `keep`, then sets `set`.
struct SgrOp {
  std::uint16_t keep = kAllBits;
  std::uint16_t set = 0;
};

constexpr std::array<SgrOp, 50> kSgr = [] {
  std::array<SgrOp, 50> sgr{};
  sgr[0] = {0, 0x07};
  sgr[1] = {kAllBits, kBright};
  sgr[5] = {kAllBits, kBlink};
  sgr[7] = {kAllBits, kReverse};
  sgr[8] = {kAllBits, kConcealed};
  sgr[22] = {kAllBits & ~kBright, 0};
  sgr[25] = {kAllBits & ~kBlink, 0};
  sgr[27] = {kAllBits & ~kReverse, 0};
  sgr[28] = {kAllBits & ~kConcealed, 0};
  for (int i = 0; i < 8; ++i) {
    sgr[30 + i] = {kAllBits & ~kColourBits, kAnsiToDos[i]};
    sgr[40 + i] = {kAllBits & ~kBgBits, static_cast<std::uint16_t>(kAnsiToDos[i] << 4)};
  }
  sgr[39] = {kAllBits & ~kColourBits, 7};
  sgr[49] = {kAllBits & ~kBgBits, 0};
  return sgr;
}();

// The attribute a rendition shows, as a DOS driver made it: reverse swaps the two
// colours and leaves intensity with the shown foreground; concealed shows the shown
// background's colour in the foreground, without intensity; blink stays bit 7.
constexpr std::uint8_t attr_of(std::uint16_t r) {
  int fg = r & kColourBits;
  int bg = (r & kBgBits) >> 4;
  if (r & kReverse) std::swap(fg, bg);
  if (r & kBright) fg |= 8;
  if (r & kConcealed) fg = bg;
  return static_cast<std::uint8_t>(fg | bg << 4 | (r & kBlink));
}

constexpr std::array<std::uint8_t, kAllBits + 1> kAttrOfRendition = [] {
  std::array<std::uint8_t, kAllBits + 1> attrs{};
  for (std::size_t r = 0; r < attrs.size(); ++r) attrs[r] = attr_of(static_cast<std::uint16_t>(r));
  return attrs;
}();

constexpr bool is_digit(std::uint8_t b) {
  return b >= '0' && b <= '9';
}

constexpr bool ends_sequence(std::uint8_t b) {
  return b < 0x20 || b >= 0x7F;
}

}  // namespace

// The sequences without a private marker or intermediate, by final byte (0x40-0x7E).
// Finals not listed (queries n and c, key reassignment p among them) do nothing.
const std::array<AnsiInterpreter::Handler, 63> AnsiInterpreter::kFinals = [] {
  std::array<Handler, 63> finals{};
  auto set = [&](char final, Handler handler) {
    finals[static_cast<std::size_t>(final - 0x40)] = handler;
  };
  set('A', &AnsiInterpreter::cursor_up);
  set('B', &AnsiInterpreter::cursor_down);
  set('C', &AnsiInterpreter::cursor_forward);
  set('D', &AnsiInterpreter::cursor_back);
  set('E', &AnsiInterpreter::next_line);
  set('F', &AnsiInterpreter::previous_line);
  set('G', &AnsiInterpreter::cursor_column);
  set('H', &AnsiInterpreter::cursor_position);
  set('f', &AnsiInterpreter::cursor_position);
  set('d', &AnsiInterpreter::cursor_row);
  set('s', &AnsiInterpreter::save_position);
  set('u', &AnsiInterpreter::restore_position);
  set('J', &AnsiInterpreter::erase_display);
  set('K', &AnsiInterpreter::erase_line);
  set('X', &AnsiInterpreter::erase_characters);
  set('L', &AnsiInterpreter::insert_lines);
  set('M', &AnsiInterpreter::delete_lines);
  set('@', &AnsiInterpreter::insert_characters);
  set('P', &AnsiInterpreter::delete_characters);
  set('m', &AnsiInterpreter::select_graphic_rendition);
  set('t', &AnsiInterpreter::true_colour);
  return finals;
}();

// Sequences with a private marker and one parameter that act; every other one does nothing.
const AnsiInterpreter::PrivateMode AnsiInterpreter::kPrivateModes[] = {
    {'?', 7, 'h', &AnsiInterpreter::wrap_on},
    {'?', 7, 'l', &AnsiInterpreter::wrap_off},
    {'=', 7, 'h', &AnsiInterpreter::wrap_on},
    {'=', 7, 'l', &AnsiInterpreter::wrap_off},
};

AnsiInterpreter::AnsiInterpreter(Console& console) : console_(console) {}

// Plain runs are found with memchr and written in one piece, so text between sequences
// costs what it costs without the interpreter.
void AnsiInterpreter::feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    switch (state_) {
      case State::kGround: {
        const auto* esc =
            static_cast<const char*>(std::memchr(p, kEsc, static_cast<std::size_t>(end - p)));
        const char* const stop = esc != nullptr ? esc : end;
        if (stop > p) console_.emit(std::string_view(p, static_cast<std::size_t>(stop - p)));
        if (esc == nullptr) return;
        p = esc + 1;
        state_ = State::kEscape;
        break;
      }
      case State::kEscape:
        if (*p == '[') {
          ++p;
          start_sequence();
          state_ = State::kCsi;
        } else if (*p == '7' || *p == '8') {
          if (*p == '7') {
            save_position();
          } else {
            restore_position();
          }
          ++p;
          state_ = State::kGround;
        } else {
          // Not ours: the ESC is a glyph, and the byte after it is taken as usual.
          console_.emit(std::string_view(&kEsc, 1));
          state_ = State::kGround;
        }
        break;
      case State::kCsi:
        p = read_sequence(p, end);
        break;
      case State::kMusic:
        p = read_music(p, end);
        break;
    }
  }
}

void AnsiInterpreter::finish() {
  if (state_ == State::kEscape) console_.emit(std::string_view(&kEsc, 1));
  state_ = State::kGround;
}

void AnsiInterpreter::start_sequence() {
  params_[0] = 0;
  last_param_ = 0;
  length_ = 0;
  marker_ = 0;
  quote_ = 0;
  at_param_start_ = true;
  inert_ = false;
}

// Reads sequence bytes up to the final byte, or up to a byte that ends the sequence
// (left for the caller to take as ordinary output), or to the end of the input.
const char* AnsiInterpreter::read_sequence(const char* p, const char* end) {
  while (p < end) {
    const auto b = static_cast<std::uint8_t>(*p);
    if (ends_sequence(b)) {
      state_ = State::kGround;
      if (b != kEsc) return p;
      state_ = State::kEscape;
      return p + 1;
    }
    ++p;
    if (quote_ != 0) {
      if (b == quote_) quote_ = 0;
      if (++length_ > kMaxLength) inert_ = true;
      continue;
    }
    if (b >= 0x40) {
      state_ = State::kGround;
      dispatch(b);
      return p;
    }
    if (++length_ > kMaxLength) inert_ = true;
    if (is_digit(b)) {
      const unsigned value = params_[static_cast<std::size_t>(last_param_)] * 10u + (b - '0');
      params_[static_cast<std::size_t>(last_param_)] =
          static_cast<std::uint16_t>(std::min(value, static_cast<unsigned>(kMaxValue)));
      at_param_start_ = false;
    } else if (b == ';') {
      if (last_param_ == kMaxParams - 1) {
        inert_ = true;  // a 17th parameter
      } else {
        params_[static_cast<std::size_t>(++last_param_)] = 0;
      }
      at_param_start_ = true;
    } else if (b >= '<') {  // < = > ?
      if (length_ == 1) {
        marker_ = b;
      } else {
        inert_ = true;
      }
    } else if ((b == '"' || b == '\'') && at_param_start_) {
      quote_ = b;  // a key reassignment's string
      inert_ = true;
      at_param_start_ = false;
    } else {  // ':' sub-parameters, or an intermediate byte: nothing we act on
      inert_ = true;
      at_param_start_ = false;
    }
  }
  return p;
}

const char* AnsiInterpreter::read_music(const char* p, const char* end) {
  while (p < end) {
    const auto b = static_cast<std::uint8_t>(*p);
    if (b == kMusicEnd) {
      state_ = State::kGround;
      return p + 1;
    }
    if (ends_sequence(b)) {
      state_ = State::kGround;
      return p;
    }
    ++p;
  }
  return p;
}

void AnsiInterpreter::dispatch(std::uint8_t final) {
  if (inert_) return;
  if (marker_ != 0) {
    if (last_param_ != 0) return;
    for (const PrivateMode& mode : kPrivateModes) {
      if (mode.marker == marker_ && mode.mode == params_[0] && mode.final == final) {
        (this->*mode.handler)();
      }
    }
    return;
  }
  if ((final == 'M' || final == 'N') && length_ == 0) {
    state_ = State::kMusic;
    return;
  }
  const Handler handler = kFinals[final - 0x40u];
  if (handler != nullptr) (this->*handler)();
}

int AnsiInterpreter::count(int fallback) const {
  return params_[0] == 0 ? fallback : params_[0];
}

int AnsiInterpreter::param_or(int i, int fallback) const {
  if (i > last_param_ || params_[static_cast<std::size_t>(i)] == 0) return fallback;
  return params_[static_cast<std::size_t>(i)];
}

int AnsiInterpreter::window_width() const {
  return console_.WindMax().x - console_.WindMin().x + 1;
}

int AnsiInterpreter::window_height() const {
  return console_.WindMax().y - console_.WindMin().y + 1;
}

void AnsiInterpreter::move_to(int x, int y) {
  console_.GotoXY(std::clamp(x, 1, window_width()), std::clamp(y, 1, window_height()));
}

void AnsiInterpreter::cursor_up() {
  move_to(console_.WhereX(), console_.WhereY() - count(1));
}
void AnsiInterpreter::cursor_down() {
  move_to(console_.WhereX(), console_.WhereY() + count(1));
}
void AnsiInterpreter::cursor_forward() {
  move_to(console_.WhereX() + count(1), console_.WhereY());
}
void AnsiInterpreter::cursor_back() {
  move_to(console_.WhereX() - count(1), console_.WhereY());
}
void AnsiInterpreter::cursor_position() {
  move_to(param_or(1, 1), param_or(0, 1));
}
void AnsiInterpreter::next_line() {
  move_to(1, console_.WhereY() + count(1));
}
void AnsiInterpreter::previous_line() {
  move_to(1, console_.WhereY() - count(1));
}
void AnsiInterpreter::cursor_column() {
  move_to(count(1), console_.WhereY());
}
void AnsiInterpreter::cursor_row() {
  move_to(console_.WhereX(), count(1));
}

void AnsiInterpreter::save_position() {
  saved_ = console_.screen().cursor;
}

void AnsiInterpreter::restore_position() {
  // The position is kept on the screen, so a window changed since lands it at its edge.
  move_to(saved_.x - console_.WindMin().x + 1, saved_.y - console_.WindMin().y + 1);
}

void AnsiInterpreter::erase_display() {
  switch (params_[0]) {
    case 0:
      console_.clear_to_window_end();
      break;
    case 1:
      console_.clear_from_window_start();
      break;
    case 2:
      console_.ClrScr();
      break;
    default:
      break;
  }
}

void AnsiInterpreter::erase_line() {
  switch (params_[0]) {
    case 0:
      console_.ClrEol();
      break;
    case 1:
      console_.clear_to_line_start();
      break;
    case 2:
      console_.clear_window_row();
      break;
    default:
      break;
  }
}

void AnsiInterpreter::erase_characters() {
  console_.erase_chars(count(1));
}
void AnsiInterpreter::insert_lines() {
  console_.insert_lines(count(1));
}
void AnsiInterpreter::delete_lines() {
  console_.delete_lines(count(1));
}
void AnsiInterpreter::insert_characters() {
  console_.insert_chars(count(1));
}
void AnsiInterpreter::delete_characters() {
  console_.delete_chars(count(1));
}
void AnsiInterpreter::wrap_on() {
  console_.set_wrap(true);
}
void AnsiInterpreter::wrap_off() {
  console_.set_wrap(false);
}

void AnsiInterpreter::take_rendition() {
  if (console_.TextAttr() != rendition_attr_) rendition_ = console_.TextAttr();
}

void AnsiInterpreter::apply_rendition() {
  const std::uint8_t attr = kAttrOfRendition[rendition_];
  rendition_attr_ = attr;
  console_.SetTextAttr(attr);
}

void AnsiInterpreter::select_graphic_rendition() {
  take_rendition();
  for (int i = 0; i <= last_param_; ++i) {
    const int code = params_[static_cast<std::size_t>(i)];
    if (code == 38 || code == 48) {
      // 5;n or 2;r;g;b follow; taken one by one they would read as blink or bright.
      const int kind = param_or(i + 1, 0);
      i += kind == 5 ? 2 : kind == 2 ? 4 : last_param_;
      continue;
    }
    if (code >= static_cast<int>(kSgr.size())) continue;
    const SgrOp op = kSgr[static_cast<std::size_t>(code)];
    rendition_ = static_cast<std::uint16_t>((rendition_ & op.keep) | op.set);
  }
  apply_rendition();
}

void AnsiInterpreter::true_colour() {
  if (last_param_ != 3 || params_[0] > 1) return;
  const int r = std::min<int>(params_[1], 255);
  const int g = std::min<int>(params_[2], 255);
  const int b = std::min<int>(params_[3], 255);
  take_rendition();
  if (params_[0] == 1) {
    rendition_ = static_cast<std::uint16_t>((rendition_ & ~kFgBits) | nearest_colour(r, g, b, 16));
  } else {
    rendition_ =
        static_cast<std::uint16_t>((rendition_ & ~kBgBits) | nearest_colour(r, g, b, 8) << 4);
  }
  apply_rendition();
}

}  // namespace tincta
