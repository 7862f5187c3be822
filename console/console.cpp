#include "console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "console/ansi.h"
#include "console/program_exit.h"

namespace tincta {
namespace {

// The codes that act on the cursor (or the bell) instead of showing as a glyph.
constexpr std::array<bool, 256> kActing = [] {
  std::array<bool, 256> acting{};
  acting[7] = acting[8] = acting[10] = acting[13] = true;
  return acting;
}();

}  // namespace

Console::Console(Backend& backend)
    : backend_(backend),
      start_(backend.start()),
      screen_(start_.rows, start_.cells_known),
      stream_(backend.text_stream()),
      row_keeper_(backend.row_keeper()),
      text_attr_(static_cast<std::uint8_t>(start_.attr_under_cursor & 0x7F)),
      wind_max_{kScreenCols - 1, screen_.rows() - 1} {
  screen_.cursor.x = std::clamp(start_.cursor.x, 0, kScreenCols - 1);
  screen_.cursor.y = std::clamp(start_.cursor.y, 0, screen_.rows() - 1);
}

Console::~Console() {
  try {
    backend_.present(screen_);
  } catch (...) {
    // Nothing can be reported while the program is ending.
  }
}

void Console::TextColor(std::uint8_t c) {
  if (c & 0xF0) c = static_cast<std::uint8_t>((c & 0x0F) | 0x80);
  text_attr_ = static_cast<std::uint8_t>((text_attr_ & 0x70) | c);
  plain_ = false;
}

void Console::TextBackground(std::uint8_t c) {
  text_attr_ = static_cast<std::uint8_t>((text_attr_ & 0x8F) | ((c & 7) << 4));
  plain_ = false;
}

void Console::set_look(const FileLook& look) {
  if (backend_.takes_columns() && look.columns != screen_.cols()) {
    screen_.set_cols(look.columns);
    wind_min_ = Point{0, 0};
    wind_max_ = Point{screen_.cols() - 1, screen_.rows() - 1};
    screen_.cursor = Point{0, 0};
  }
  look_ = look;
  backend_.set_look(look);
}

void Console::set_ice(bool on) {
  if (look_.ice == on) return;
  look_.ice = on;
  backend_.set_look(look_);
}

void Console::Window(int x1, int y1, int x2, int y2) {
  if (stream_ != nullptr) return;
  if (x2 < x1 || y2 < y1 || x1 < 1 || y1 < 1 || x2 > screen_.cols() || y2 > screen_.rows()) return;
  wind_min_ = {x1 - 1, y1 - 1};
  wind_max_ = {x2 - 1, y2 - 1};
  screen_.cursor = wind_min_;
}

void Console::fill_blank(int y, int left, int right) {
  Cell* cells = screen_.row(y);
  fill_cells(cells + left, static_cast<std::size_t>(right - left + 1),
             Cell{' ', text_attr_, true, plain_});
}

void Console::ClrScr() {
  if (stream_ != nullptr) return;
  if (row_keeper_ != nullptr) row_keeper_->window_clearing(screen_, wind_min_, wind_max_);
  for (int y = wind_min_.y; y <= wind_max_.y; ++y) fill_blank(y, wind_min_.x, wind_max_.x);
  screen_.cursor = wind_min_;
}

void Console::ClrEol() {
  if (stream_ != nullptr) return;
  fill_blank(screen_.cursor.y, screen_.cursor.x, wind_max_.x);
}

void Console::set_wrap(bool on) {
  wrap_ = on;
}

void Console::clear_to_window_end() {
  if (stream_ != nullptr) return;
  ClrEol();
  for (int y = screen_.cursor.y + 1; y <= wind_max_.y; ++y) fill_blank(y, wind_min_.x, wind_max_.x);
}

void Console::clear_from_window_start() {
  if (stream_ != nullptr) return;
  for (int y = wind_min_.y; y < screen_.cursor.y; ++y) fill_blank(y, wind_min_.x, wind_max_.x);
  clear_to_line_start();
}

void Console::clear_to_line_start() {
  if (stream_ != nullptr) return;
  fill_blank(screen_.cursor.y, wind_min_.x, screen_.cursor.x);
}

void Console::clear_window_row() {
  if (stream_ != nullptr) return;
  fill_blank(screen_.cursor.y, wind_min_.x, wind_max_.x);
}

void Console::erase_chars(int n) {
  if (stream_ != nullptr || n < 1) return;
  const int x = screen_.cursor.x;
  fill_blank(screen_.cursor.y, x, x + std::min(n, wind_max_.x - x + 1) - 1);
}

void Console::insert_chars(int n) {
  if (stream_ != nullptr || n < 1) return;
  const Point cur = screen_.cursor;
  n = std::min(n, wind_max_.x - cur.x + 1);
  screen_.move_cells(cur.x, cur.y, cur.x + n, cur.y, wind_max_.x - cur.x + 1 - n);
  fill_blank(cur.y, cur.x, cur.x + n - 1);
}

void Console::delete_chars(int n) {
  if (stream_ != nullptr || n < 1) return;
  const Point cur = screen_.cursor;
  n = std::min(n, wind_max_.x - cur.x + 1);
  screen_.move_cells(cur.x + n, cur.y, cur.x, cur.y, wind_max_.x - cur.x + 1 - n);
  fill_blank(cur.y, wind_max_.x - n + 1, wind_max_.x);
}

void Console::insert_lines(int n) {
  if (stream_ != nullptr || n < 1) return;
  const int top = screen_.cursor.y;
  n = std::min(n, wind_max_.y - top + 1);
  const int width = wind_max_.x - wind_min_.x + 1;
  for (int y = wind_max_.y; y >= top + n; --y)
    screen_.move_cells(wind_min_.x, y - n, wind_min_.x, y, width);
  for (int y = top; y < top + n; ++y) fill_blank(y, wind_min_.x, wind_max_.x);
}

void Console::delete_lines(int n) {
  if (stream_ != nullptr || n < 1) return;
  const int top = screen_.cursor.y;
  n = std::min(n, wind_max_.y - top + 1);
  // Recorded as scrolls of the rows below the cursor, which a back end replays cheaply.
  for (int i = 0; i < n; ++i) {
    screen_.scroll_up_rect(wind_min_.x, top, wind_max_.x, wind_max_.y, text_attr_, plain_);
  }
}

void Console::GotoXY(int x, int y) {
  if (stream_ != nullptr) return;
  const int sx = wind_min_.x + x - 1;
  const int sy = wind_min_.y + y - 1;
  if (x < 1 || y < 1 || sx > wind_max_.x || sy > wind_max_.y) return;
  screen_.cursor = {sx, sy};
}

bool Console::at_line_start() const {
  return stream_ != nullptr ? stream_at_line_start_ : screen_.cursor.x == wind_min_.x;
}

int Console::WhereX() const {
  return screen_.cursor.x - wind_min_.x + 1;
}
int Console::WhereY() const {
  return screen_.cursor.y - wind_min_.y + 1;
}

void Console::line_feed() {
  if (screen_.cursor.y < wind_max_.y) {
    ++screen_.cursor.y;
    return;
  }
  if (row_keeper_ != nullptr) {
    row_keeper_->row_leaving(std::as_const(screen_).row(wind_min_.y), wind_min_.x, wind_max_.x);
  }
  screen_.scroll_up_rect(wind_min_.x, wind_min_.y, wind_max_.x, wind_max_.y, text_attr_, plain_);
}

void Console::act(std::uint8_t code) {
  switch (code) {
    case 7:
      backend_.present(screen_);
      backend_.bell();
      break;
    case 8:
      if (screen_.cursor.x > wind_min_.x) --screen_.cursor.x;
      break;
    case 10:
      line_feed();
      break;
    case 13:
      screen_.cursor.x = wind_min_.x;
      break;
    default:
      break;
  }
}

// The hot path of the viewer: runs of ordinary characters go straight into the row,
// one run per stretch up to the window's right edge or the next acting code.
void Console::put_text(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = p + text.size();
  Cell cell{' ', text_attr_, true, plain_};
  while (p < end) {
    if (kActing[*p]) {
      act(*p++);
      continue;
    }
    Point& cur = screen_.cursor;
    const std::ptrdiff_t room = wind_max_.x - cur.x + 1;
    const auto* const limit = p + std::min(room, end - p);
    Cell* out = screen_.row(cur.y) + cur.x;
    const auto* q = p;
    for (; q < limit; ++q) {
      const std::uint8_t ch = *q;
      if (kActing[ch]) break;
      cell.ch = ch;
      *out++ = cell;
    }
    cur.x += static_cast<int>(q - p);
    p = q;
    if (cur.x > wind_max_.x) {
      if (wrap_) [[likely]] {
        cur.x = wind_min_.x;
        line_feed();
      } else {
        cur.x = wind_max_.x;  // the next character overwrites the edge column
      }
    }
  }
}

void Console::put_char(std::uint8_t ch) {
  const char c = static_cast<char>(ch);
  put_text(std::string_view(&c, 1));
}

void Console::set_ansi(bool on) {
  if (on == ansi()) return;
  if (on) {
    ansi_ = std::make_unique<AnsiInterpreter>(*this);
    return;
  }
  ansi_->finish();
  ansi_.reset();
  ansi_held_ = false;
  wrap_ = true;
}

void Console::hold_ansi(bool held) {
  if (!ansi_ || held == ansi_held_) return;
  ansi_held_ = held;
  if (held) {
    wrap_before_hold_ = wrap_;
    wrap_ = true;
  } else {
    wrap_ = wrap_before_hold_;
  }
}

void Console::write_paced(std::string_view cp437) {
  const bool interpret = ansi_ && !ansi_held_;
  while (!cp437.empty()) {
    std::size_t n = cp437.size();
    if (interpret && !pace_->limited() && !ansi_->reading_sequence()) {
      // As fast as can be, only the line's speed sequence can change that, and it ends
      // in "*r": the text is fed whole up to there.
      const std::size_t speed = cp437.find("*r");
      n = speed == std::string_view::npos ? n : speed + 2;
      ansi_->feed(cp437.substr(0, n));
      cp437.remove_prefix(n);
      continue;
    }
    if (interpret) {
      const std::size_t esc = cp437.find('\x1b');
      if (ansi_->reading_sequence() || esc == 0) {
        n = 1;
      } else if (esc != std::string_view::npos) {
        n = esc;
      }
    }
    n = std::min(pace_->take(n), n);
    check_break();  // a Ctrl-Break while the pace waited
    if (interpret) {
      ansi_->feed(cp437.substr(0, n));
    } else {
      emit(cp437.substr(0, n));
    }
    cp437.remove_prefix(n);
  }
}

void Console::write(std::string_view cp437) {
  check_break();
  if (pace_ != nullptr) [[unlikely]] {
    write_paced(cp437);
  } else if (ansi_ && !ansi_held_) [[unlikely]] {
    ansi_->feed(cp437);
  } else {
    emit(cp437);
  }
  // A back end's own check of whether a flush is due (a clock read) would cost more than
  // a short write itself; ask it only every few kilobytes or every hundred-odd writes.
  present_budget_ -= static_cast<std::ptrdiff_t>(cp437.size()) + kWriteCost;
  if (present_budget_ <= 0) {
    present_budget_ = kPresentBudget;
    backend_.maybe_present(screen_);
  }
}

void Console::write(char c) {
  write(std::string_view(&c, 1));
}

void Console::write_line_end() {
  write("\r\n");
}

void Console::write_line(std::string_view cp437) {
  write(cp437);
  write_line_end();
}

void Console::write_number(std::int64_t n) {
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, n);
  write(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
}

void Console::write_cells(std::span<const Cell> cells) {
  check_break();
  if (stream_ != nullptr) {
    stream_->cells(cells);
    if (!cells.empty()) stream_at_line_start_ = false;
  } else {
    Point& cur = screen_.cursor;
    const std::size_t room = static_cast<std::size_t>(std::max(0, wind_max_.x - cur.x + 1));
    const std::size_t n = std::min(room, cells.size());
    std::copy_n(cells.begin(), n, screen_.row(cur.y) + cur.x);
    cur.x = std::min(cur.x + static_cast<int>(n), wind_max_.x);
  }
  present_budget_ -= static_cast<std::ptrdiff_t>(cells.size()) + kWriteCost;
  if (present_budget_ <= 0) {
    present_budget_ = kPresentBudget;
    backend_.maybe_present(screen_);
  }
}

void Console::paint_screen(std::span<const std::uint8_t> image) {
  check_break();
  if (stream_ != nullptr) return;
  const int rows = std::min(kScreenRows, screen_.rows());
  const std::size_t cells =
      std::min(image.size() / 2, static_cast<std::size_t>(rows) * kScreenCols);
  for (std::size_t i = 0; i < cells; ++i) {
    const int y = static_cast<int>(i / kScreenCols);
    const int x = static_cast<int>(i % kScreenCols);
    screen_.at(x, y) = Cell{image[2 * i], image[2 * i + 1], true, false};
  }
  backend_.maybe_present(screen_);
}

std::uint8_t Console::ReadKey() {
  check_break();
  backend_.present(screen_);
  const KeyInput key = backend_.read_key();
  if (key.kind == KeyInput::Kind::Break) do_break();
  return key.code;
}

void Console::Delay(int ms) {
  backend_.present(screen_);
  backend_.delay(ms);
}

void Console::flush() {
  backend_.present(screen_);
}

void Console::finish() {
  backend_.finish(screen_);
}

void Console::check_break() {
  if (backend_.break_pending()) do_break();
}

void Console::do_break() {
  backend_.discard_typeahead();
  emit("^C\r\n");
  backend_.present(screen_);
  throw ProgramExit{255};
}

}  // namespace tincta
