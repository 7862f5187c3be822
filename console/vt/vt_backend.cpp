// The vt back end: the console drawn inline on the process's own terminal, keys read
// from it. Output goes to standard output; keys come from standard input when it is the
// terminal, else from /dev/tty.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/vt/io.h"
#include "console/vt/keyboard.h"
#include "console/vt/renderer.h"
#include "console/vt/terminal.h"
#include "console/vt/terminal_posix.h"
#include "console/vt/write_failure.h"

namespace tincta {
namespace {

constexpr int kOutFd = 1;
constexpr int kMinCols = kScreenCols;
constexpr int kMinRows = 25;
// While output streams, the screen is brought up to date at most this often...
constexpr std::int64_t kPresentIntervalMs = 30;
// ...and typed keys are looked at this often, so a Ctrl-Break is seen at the next write.
constexpr std::int64_t kInputIntervalMs = 10;
// Beyond this many unmerged scrolls the model gives up following them: present first.
constexpr std::size_t kMaxPendingScrolls = 256;
// How long the terminal has to report where its cursor is.
constexpr std::int64_t kPositionReplyMs = 500;

ColourDepth depth_from_environment() {
  const char* colorterm = std::getenv("COLORTERM");
  const std::string_view value = colorterm ? colorterm : "";
  return value == "truecolor" || value == "24bit" ? ColourDepth::kTrueColour
                                                  : ColourDepth::kSixteen;
}

std::pair<int, int> size_of(int fd, int other_fd) {
  if (auto size = posix::terminal_size(fd)) return *size;
  if (other_fd >= 0) {
    if (auto size = posix::terminal_size(other_fd)) return *size;
  }
  return {kMinCols, kMinRows};  // a terminal that does not say is taken as 80x25
}

class VtBackend final : public Backend {
 public:
  VtBackend(std::unique_ptr<posix::TerminalGuard> guard, int key_fd, bool owns_key_fd, int cols,
            int rows, ColourDepth depth, bool ice)
      : guard_(std::move(guard)),
        key_fd_(key_fd),
        owns_key_fd_(owns_key_fd),
        rows_(rows),
        renderer_(rows, cols, rows, depth, ice),
        keyboard_(key_fd, guard_->wake_fd()) {
    guard_->set_restore_bytes(kOutFd, renderer_.restore_sequence());
  }

  ~VtBackend() override {
    guard_->restore();
    guard_.reset();
    if (owns_key_fd_) ::close(key_fd_);
    failure_.report();
  }

  StartInfo start() override {
    const std::optional<Point> where = ask_cursor_position();
    Point cursor{0, rows_ - 1};  // without a reply: the bottom row, where a shell usually is
    if (where) {
      cursor = Point{std::min(where->x, kScreenCols - 1), std::min(where->y, rows_ - 1)};
      renderer_.set_cursor(*where);
      guard_->set_restore_bytes(kOutFd, renderer_.restore_sequence());
    }
    return StartInfo{rows_, cursor, 0x07, false};
  }

  void present(Screen& screen) override {
    screen_ = &screen;
    apply_signal_events();
    buffer_.clear();
    renderer_.render(screen, buffer_);
    send(buffer_);
    guard_->set_restore_bytes(kOutFd, renderer_.restore_sequence());
    last_present_ms_ = monotonic_ms();
  }

  void maybe_present(Screen& screen) override {
    const std::int64_t now = monotonic_ms();
    if (now - last_input_ms_ >= kInputIntervalMs) {
      keyboard_.read_ready();
      last_input_ms_ = now;
    }
    if (now - last_present_ms_ >= kPresentIntervalMs ||
        screen.pending_scrolls() >= kMaxPendingScrolls) {
      present(screen);
    }
  }

  void bell() override { send("\a"); }

  void delay(int ms) override {
    const std::int64_t until = monotonic_ms() + ms;
    for (;;) {
      if (break_pending()) return;
      const std::int64_t left = until - monotonic_ms();
      if (left <= 0) return;
      keyboard_.wait(static_cast<int>(left));
      redraw_after_signal();
    }
  }

  KeyInput read_key() override {
    return keyboard_.read_key([this] { redraw_after_signal(); });
  }

  bool break_pending() override {
    return posix::break_requested() || keyboard_.decoder().break_pending();
  }

  void discard_typeahead() override { keyboard_.discard(); }

 private:
  std::optional<Point> ask_cursor_position() {
    if (!keyboard_.available() || !send("\x1b[6n")) return std::nullopt;
    KeyDecoder& decoder = keyboard_.decoder();
    decoder.expect_cursor_report(true);
    const std::int64_t until = monotonic_ms() + kPositionReplyMs;
    std::optional<Point> report;
    while (!(report = decoder.take_cursor_report()) && keyboard_.available() &&
           !posix::break_requested()) {
      const std::int64_t left = until - monotonic_ms();
      if (left <= 0) break;
      keyboard_.wait(static_cast<int>(left));
    }
    decoder.expect_cursor_report(false);
    return report;
  }

  // A resize or a continue after a stop changes what the terminal shows.
  bool apply_signal_events() {
    const unsigned events = guard_->take_events();
    if (events & posix::kResized) {
      const auto [cols, rows] = size_of(kOutFd, key_fd_);
      renderer_.resize(cols, rows);
    } else if (events & posix::kContinued) {
      renderer_.forget();
    }
    return events != 0;
  }

  void redraw_after_signal() {
    if (screen_ && apply_signal_events()) {
      buffer_.clear();
      renderer_.render(*screen_, buffer_);
      send(buffer_);
      guard_->set_restore_bytes(kOutFd, renderer_.restore_sequence());
    }
  }

  // The first write that fails ends the program (see write_failure.h); nothing is
  // written after it, so the ending itself (the console presenting what is left) stays
  // quiet. False once that has happened.
  bool send(std::string_view bytes) {
    if (failure_.failed()) return false;
    if (const int err = write_all(kOutFd, bytes)) failure_.fail(err);
    return true;
  }

  std::unique_ptr<posix::TerminalGuard> guard_;
  int key_fd_;
  bool owns_key_fd_;
  int rows_;
  VtRenderer renderer_;
  VtKeyboard keyboard_;
  Screen* screen_ = nullptr;
  std::string buffer_;
  std::int64_t last_present_ms_ = 0;
  std::int64_t last_input_ms_ = 0;
  WriteFailure failure_{OutputKind::kTerminal};
};

}  // namespace

bool stdout_is_terminal() {
  return posix::is_terminal(kOutFd);
}

std::unique_ptr<Backend> open_vt_backend(std::string& error, bool ice) {
  if (!posix::is_terminal(kOutFd)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  int key_fd = 0;
  bool owns_key_fd = false;
  if (!posix::is_terminal(0)) {
    key_fd = posix::open_controlling_terminal();
    owns_key_fd = key_fd >= 0;
  }
  const auto [cols, rows] = size_of(kOutFd, key_fd);
  if (cols < kMinCols || rows < kMinRows) {
    error = "the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
            "; 80x25 is needed";
    if (owns_key_fd) ::close(key_fd);
    return nullptr;
  }
  auto guard = std::make_unique<posix::TerminalGuard>();
  // Raw mode is set on the terminal the keys come from, which is the one drawn on; with
  // no keyboard at all, on standard output itself (line feeds must not become CR LF).
  if (!guard->enter_raw(key_fd >= 0 ? key_fd : kOutFd, error)) {
    if (owns_key_fd) ::close(key_fd);
    return nullptr;
  }
  return std::make_unique<VtBackend>(std::move(guard), key_fd, owns_key_fd, cols, rows,
                                     depth_from_environment(), ice);
}

}  // namespace tincta
