/*
 * Feeds the terminal's bytes to the decoder, each batch stamped with the monotonic clock so that
 * incomplete sequences can expire. read_key() loops over wait(), which polls and reads at most
 * once, while read_ready() reads until nothing is waiting. End of input or a hard read error sets
 * ended_, and the descriptor is polled no more.
 */
#include "console/vt/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "console/vt/io.h"
#include "console/vt/terminal_posix.h"

namespace tincta {

VtKeyboard::VtKeyboard(int fd, int wake_fd, std::optional<KeyByteTable> key_bytes)
    : fd_(fd), wake_fd_(wake_fd) {
  decoder_.set_key_bytes(std::move(key_bytes));
}

void VtKeyboard::read_some(std::int64_t now) {
  char buffer[512];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.add(std::string_view(buffer, static_cast<std::size_t>(n)), now);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    ended_ = true;  // end of input, or a terminal that hung up
  }
}

void VtKeyboard::read_ready() {
  if (!available()) return;
  const std::int64_t now = monotonic_ms();
  // Settled before reading, so that an overdue ESC does not join the bytes read next.
  decoder_.timeout(now);
  pollfd p{fd_, POLLIN, 0};
  while (available() && ::poll(&p, 1, 0) > 0 &&
         (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
    read_some(monotonic_ms());
  }
}

VtKeyboard::Woken VtKeyboard::wait(int timeout_ms) {
  std::int64_t now = monotonic_ms();
  decoder_.timeout(now);
  int limit = timeout_ms;
  if (const auto due = decoder_.deadline(); due && available()) {
    // A negative limit would make poll() wait for ever, hence the floor of 0. With 30 ms left, a
    // timeout_ms of -1 becomes 30 and one of 10 stays 10.
    const int until_due = static_cast<int>(std::max<std::int64_t>(*due - now, 0));
    limit = limit < 0 ? until_due : std::min(limit, until_due);
  }
  pollfd fds[2];
  nfds_t count = 0;
  if (available()) fds[count++] = pollfd{fd_, POLLIN, 0};
  const nfds_t wake_index = count;
  if (wake_fd_ >= 0) fds[count++] = pollfd{wake_fd_, POLLIN, 0};
  const int ready = ::poll(fds, count, limit);
  now = monotonic_ms();
  if (ready < 0) return Woken::kSignal;  // EINTR: a signal came
  if (ready == 0) {
    decoder_.timeout(now);
    return Woken::kTimeout;
  }
  Woken woken = Woken::kTimeout;
  if (wake_index < count && (fds[wake_index].revents & POLLIN)) {
    char drain[64];
    // Ends when a read finds the pipe empty, so wake_fd_ must be non-blocking.
    while (::read(wake_fd_, drain, sizeof drain) > 0) {
    }
    woken = Woken::kSignal;
  }
  // wake_index is above 0 only when the terminal took slot 0.
  if (wake_index > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
    read_some(now);
    // Input wins when both descriptors are ready.
    woken = Woken::kInput;
  }
  return woken;
}

KeyInput VtKeyboard::read_key(const std::function<void()>& after_wait) {
  for (;;) {
    if (posix::break_requested()) return KeyInput{KeyInput::Kind::Break, 0};
    // Keys decoded before the input ended still come out ahead of the final Break.
    if (decoder_.has_key()) return decoder_.pop();
    if (!available()) return KeyInput{KeyInput::Kind::Break, 0};
    wait(-1);
    if (after_wait) after_wait();
  }
}

void VtKeyboard::discard() {
  decoder_.clear();
  if (fd_ >= 0) posix::discard_typed_input(fd_);
}

}  // namespace tincta
