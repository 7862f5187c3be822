// Keys from a terminal: what arrives on its file descriptor goes into the key decoder.
// Waiting blocks in poll() on the terminal and on the signal self-pipe, so an idle
// program uses no CPU and a signal from outside wakes it at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "console/vt/charset.h"
#include "console/vt/key_decoder.h"

namespace tincta {

class VtKeyboard {
 public:
  // fd -1: there is no keyboard; wake_fd -1: nothing wakes a wait but input and time.
  // `key_bytes`: what the bytes typed stand for on a terminal in an 8-bit character set
  // (TerminalCharset::key_bytes()); nullopt in UTF-8.
  VtKeyboard(int fd, int wake_fd, std::optional<KeyByteTable> key_bytes = std::nullopt);

  // False when there is no keyboard or its input has ended.
  bool available() const { return fd_ >= 0 && !ended_; }
  KeyDecoder& decoder() { return decoder_; }

  // Reads what has arrived, without waiting.
  void read_ready();

  enum class Woken { kInput, kSignal, kTimeout };
  // Waits at most timeout_ms (-1: without limit) for input or a wake-up, and reads the
  // input. An escape sequence left incomplete is settled when its time is up.
  Woken wait(int timeout_ms);

  // Blocks until a key is decoded: Break when a Ctrl-Break is waiting (a key or a signal
  // from outside) or when there is no keyboard any more. `after_wait` runs after every
  // wait (a back end redraws there after a signal).
  KeyInput read_key(const std::function<void()>& after_wait = {});

  // Forgets the keys decoded and what the terminal holds not yet read.
  void discard();

 private:
  void read_some(std::int64_t now);

  int fd_;
  int wake_fd_;
  bool ended_ = false;
  KeyDecoder decoder_;
};

}  // namespace tincta
