#include "console/vt/terminal_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "console/vt/ending_signals.h"

namespace tincta::posix {
namespace {

constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

constexpr std::size_t kRestoreCapacity = 256;

// Everything here is reached from signal handlers; nothing else is process-wide.
struct SignalShared {
  std::atomic<int> users{0};
  std::atomic<bool> break_requested{false};
  std::atomic<unsigned> events{0};
  int wake_read = -1;
  int wake_write = -1;

  // The terminal's settings as found, and the raw ones.
  int tty_fd = -1;
  termios found{};
  termios raw{};
  bool have_found = false;
  std::atomic<bool> raw_on{false};

  // Two buffers, so that a handler always reads a complete one while the next is written.
  int out_fd = -1;
  char restore[2][kRestoreCapacity]{};
  std::atomic<std::size_t> restore_size[2]{};
  std::atomic<int> restore_slot{0};
  std::atomic<bool> restore_armed{false};

  // What a stop took back, to be set again on continuing.
  std::atomic<bool> resume_raw{false};
  std::atomic<bool> resume_modes{false};

  struct sigaction previous[kMaxSignal] {};
  bool installed[kMaxSignal]{};
};

SignalShared g_shared;

void write_quietly(int fd, const char* data, std::size_t size) {
  while (size > 0 && fd >= 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a terminal that hung up takes nothing; there is no one to tell
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Wake() {
  const char byte = 1;
  if (g_shared.wake_write >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_shared.wake_write, &byte, 1);
  }
}

// Async-signal-safe: write() and tcsetattr() only.
void restore_now(int when) {
  if (g_shared.restore_armed.exchange(false)) {
    const int slot = g_shared.restore_slot.load();
    write_quietly(g_shared.out_fd, g_shared.restore[slot], g_shared.restore_size[slot].load());
  }
  if (g_shared.raw_on.exchange(false)) ::tcsetattr(g_shared.tty_fd, when, &g_shared.found);
}

void on_break_signal(int) {
  const int saved = errno;
  g_shared.break_requested = true;
  Wake();
  errno = saved;
}

void on_fatal_signal(int sig) {
  restore_now(TCSANOW);
  ::sigaction(sig, &g_shared.previous[sig], nullptr);
  ::raise(sig);  // delivered under the previous disposition once this handler returns
}

void on_stop(int sig) {
  const int saved = errno;
  const bool had_modes = g_shared.restore_armed.load();
  const bool had_raw = g_shared.raw_on.load();
  restore_now(TCSANOW);
  g_shared.resume_modes = had_modes;
  g_shared.resume_raw = had_raw;

  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(sig, &stop, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(sig);  // the process stops here until SIGCONT
  ::sigaction(sig, &ours, nullptr);
  errno = saved;
}

void on_continue(int) {
  const int saved = errno;
  if (g_shared.resume_raw.exchange(false) || g_shared.raw_on.load()) {
    ::tcsetattr(g_shared.tty_fd, TCSANOW, &g_shared.raw);
    g_shared.raw_on = true;
  }
  // The modes the drawing needs are set again with the redraw that the event brings.
  if (g_shared.resume_modes.exchange(false) || g_shared.restore_armed.load()) {
    g_shared.restore_armed = true;
  }
  g_shared.events |= kContinued;
  Wake();
  errno = saved;
}

void on_resize(int) {
  const int saved = errno;
  g_shared.events |= kResized;
  Wake();
  errno = saved;
}

void Install(int sig, void (*handler)(int), Taking taking = Taking::kUnlessIgnored) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (take_signal(sig, action, taking, g_shared.previous[sig])) g_shared.installed[sig] = true;
}

void install_all() {
  int pipe_fds[2];
  if (::pipe(pipe_fds) == 0) {
    for (const int fd : pipe_fds) {
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_shared.wake_read = pipe_fds[0];
    g_shared.wake_write = pipe_fds[1];
  }
  for (const int sig : kBreakSignals) Install(sig, on_break_signal);
  for (const int sig : kFatalSignals) Install(sig, on_fatal_signal);
  for_each_terminating_signal([](int sig) { Install(sig, on_fatal_signal, Taking::kOnlyDefault); });
  Install(SIGTSTP, on_stop);
  Install(SIGCONT, on_continue);
  Install(SIGWINCH, on_resize);
}

void uninstall_all() {
  auto put_back = [](int sig) {
    if (sig <= 0 || sig >= kMaxSignal || !g_shared.installed[sig]) return;
    ::sigaction(sig, &g_shared.previous[sig], nullptr);
    g_shared.installed[sig] = false;
  };
  for (const int sig : kBreakSignals) put_back(sig);
  for (const int sig : kFatalSignals) put_back(sig);
  for_each_terminating_signal(put_back);
  for (const int sig : kOtherSignals) put_back(sig);
  for (int* fd : {&g_shared.wake_read, &g_shared.wake_write}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

std::optional<std::pair<int, int>> terminal_size(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return std::pair{static_cast<int>(size.ws_col), static_cast<int>(size.ws_row)};
}

int open_controlling_terminal() {
  return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

void discard_typed_input(int fd) {
  if (fd >= 0) ::tcflush(fd, TCIFLUSH);
}

bool break_requested() {
  return g_shared.break_requested.load(std::memory_order_relaxed);
}

TerminalGuard::TerminalGuard() {
  if (g_shared.users++ == 0) install_all();
}

TerminalGuard::~TerminalGuard() {
  restore();
  if (--g_shared.users == 0) uninstall_all();
}

bool TerminalGuard::enter_raw(int tty_fd, std::string& error) {
  termios settings{};
  if (::tcgetattr(tty_fd, &settings) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  if (!g_shared.have_found) {
    g_shared.found = settings;
    g_shared.have_found = true;
  }
  termios raw = settings;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_iflag |= PARMRK;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_shared.tty_fd = tty_fd;
  g_shared.raw = raw;
  if (::tcsetattr(tty_fd, TCSANOW, &raw) != 0) {
    error = std::string("cannot set the terminal's mode: ") + std::strerror(errno);
    return false;
  }
  g_shared.raw_on = true;
  owns_raw_ = true;
  return true;
}

void TerminalGuard::set_restore_bytes(int out_fd, std::string_view bytes) {
  if (bytes.size() > kRestoreCapacity) bytes = bytes.substr(0, kRestoreCapacity);
  const int next = 1 - g_shared.restore_slot.load();
  std::memcpy(g_shared.restore[next], bytes.data(), bytes.size());
  g_shared.restore_size[next] = bytes.size();
  g_shared.out_fd = out_fd;
  g_shared.restore_slot = next;
  g_shared.restore_armed = true;
  owns_restore_ = true;
}

void TerminalGuard::restore() {
  if (owns_restore_ && g_shared.restore_armed.exchange(false)) {
    const int slot = g_shared.restore_slot.load();
    write_quietly(g_shared.out_fd, g_shared.restore[slot], g_shared.restore_size[slot].load());
  }
  if (owns_raw_ && g_shared.raw_on.exchange(false)) {
    ::tcsetattr(g_shared.tty_fd, TCSADRAIN, &g_shared.found);
  }
  owns_raw_ = false;
  owns_restore_ = false;
}

int TerminalGuard::wake_fd() const {
  return g_shared.wake_read;
}

unsigned TerminalGuard::take_events() const {
  return g_shared.events.exchange(0);
}

}  // namespace tincta::posix
