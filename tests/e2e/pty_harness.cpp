#include "tests/e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tincta::e2e {
namespace {

using Clock = std::chrono::steady_clock;

int millis_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

void write_all_to(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::vector<std::string> pinned_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  for (const char* name : {"PATH", "HOME"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const std::string& entry : extra) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    const auto same = std::find_if(env.begin(), env.end(),
                                   [&](const std::string& e) { return e.starts_with(name); });
    if (same != env.end()) {
      *same = entry;
    } else {
      env.push_back(entry);
    }
  }
  return env;
}

std::string generate_locale(const std::string& dir, const std::string& language,
                            const std::string& charmap) {
  const std::string command = "localedef -i '" + language + "' -f '" + charmap + "' '" + dir + "/" +
                              language + "." + charmap + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (status == 0) return {};
  return "localedef could not generate " + language + "." + charmap + " (status " +
         std::to_string(status) + "); is the locales package's source data installed?";
}

std::string latin1_locale(const std::string& dir, std::vector<std::string>& env) {
  std::string why = generate_locale(dir, "de_DE", "ISO-8859-1");
  if (why.empty()) {
    env.insert(env.end(), {"LANG=de_DE.ISO-8859-1", "LC_ALL=de_DE.ISO-8859-1", "LOCPATH=" + dir,
                           "ASAN_OPTIONS=detect_leaks=0"});
  }
  return why;
}

std::string Describe(const ExitStatus& status) {
  return status.exited ? "exit " + std::to_string(status.code)
                       : "signal " + std::to_string(status.code);
}

std::string settings_text(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return "unreadable";
  char text[512];
  int len = std::snprintf(text, sizeof text, "%x:%x:%x:%x", static_cast<unsigned>(t.c_iflag),
                          static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag),
                          static_cast<unsigned>(t.c_lflag));
  for (const cc_t c : t.c_cc) {
    len += std::snprintf(text + len, sizeof text - static_cast<std::size_t>(len), ":%x",
                         static_cast<unsigned>(c));
  }
  return text;
}

PtySession::PtySession(const ProgramSpec& spec) : screen_(spec.cols, spec.rows, spec.charset) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(spec.cols);
  size.ws_row = static_cast<unsigned short>(spec.rows);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  settings_before_ = settings_text(slave_);
  screen_.feed(spec.before);

  // Everything the child needs is made before fork().
  std::vector<std::string> env = spec.env.empty() ? pinned_environment() : spec.env;
  std::vector<char*> argv;
  for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const int in_file =
      spec.stdin_path.empty() ? -1 : ::open(spec.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
  int out_file = -1;
  if (!spec.stdout_path.empty()) {
    out_file = ::open(spec.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    for (const int sig : spec.ignored_signals) ::signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setsid();
    const bool tty = spec.controlling_terminal;
    if (tty && spec.terminal_controls) ::ioctl(slave_, TIOCSCTTY, 0);
    const int in = in_file >= 0 ? in_file : tty && spec.stdin_is_terminal ? slave_ : devnull;
    const int out = spec.stdout_fd >= 0 ? spec.stdout_fd
                    : out_file >= 0     ? out_file
                                        : (tty ? slave_ : devnull);
    const int err = tty ? slave_ : devnull;
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (spec.stdout_closed) ::close(1);
    if (!spec.cwd.empty() && ::chdir(spec.cwd.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (devnull >= 0) ::close(devnull);
  if (out_file >= 0) ::close(out_file);
  if (in_file >= 0) ::close(in_file);
}

PtySession::~PtySession() {
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int st = 0;
    ::waitpid(pid_, &st, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtySession::send(std::string_view bytes) {
  if (master_ >= 0) write_all_to(master_, bytes);
}

void PtySession::signal(int sig) {
  ::kill(pid_, sig);
}

void PtySession::resize(int cols, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  screen_.resize(cols, rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hang_up() {
  pump(0);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PtySession::pump(int timeout_ms) {
  if (master_ < 0) {
    ::poll(nullptr, 0, timeout_ms);
    return;
  }
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    bytes_ += chunk.size();
    output_ += chunk;
    screen_.feed(chunk);
    const std::string replies = screen_.take_replies();
    if (!replies.empty()) write_all_to(master_, replies);
  }
}

bool PtySession::reap(bool block) {
  if (status_) return true;
  int st = 0;
  const pid_t got = ::waitpid(pid_, &st, (block ? 0 : WNOHANG) | WUNTRACED | WCONTINUED);
  if (got != pid_) return false;
  if (WIFSTOPPED(st)) {
    stopped_ = true;
  } else if (WIFCONTINUED(st)) {
    stopped_ = false;
  } else if (WIFEXITED(st)) {
    status_ = ExitStatus{true, WEXITSTATUS(st)};
  } else if (WIFSIGNALED(st)) {
    status_ = ExitStatus{false, WTERMSIG(st)};
  }
  return status_.has_value();
}

bool PtySession::wait_until(const std::function<bool(const TerminalEmulator&)>& condition,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition(screen_)) return true;
    if (Clock::now() >= deadline) return false;
    const bool ended = reap(false);
    pump(std::min(millis_left(deadline), 20));
    if (ended) {
      pump(0);
      return condition(screen_);
    }
  }
}

bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
  return wait_until(
      [text](const TerminalEmulator& t) {
        for (int y = 0; y < t.rows(); ++y) {
          if (t.row_text(y).find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

std::optional<ExitStatus> PtySession::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reap(false)) {
    if (Clock::now() >= deadline) return std::nullopt;
    pump(std::min(millis_left(deadline), 20));
  }
  pump(0);
  return status_;
}

bool PtySession::wait_stopped(bool stopped, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    reap(false);
    if (stopped_ == stopped || status_) return stopped_ == stopped;
    if (Clock::now() >= deadline) return false;
    pump(std::min(millis_left(deadline), 20));
  }
}

}  // namespace tincta::e2e
