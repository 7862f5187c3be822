// Where a writer's bytes go: a file, or a string in a test.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tincta {

// False when the bytes could not be written (the writer then stops and says so).
using ByteSink = std::function<bool(std::string_view bytes)>;

// Writes to an open file, which the caller flushes and closes.
ByteSink file_byte_sink(std::FILE* file);

// A writer's output, collected and passed on in large writes; the first failure is kept
// and nothing is written after it.
class BufferedSink {
 public:
  explicit BufferedSink(ByteSink out) : out_(std::move(out)) {}

  std::string& text() { return buffer_; }
  // Passes the text on once enough has piled up.
  void maybe_flush() {
    if (buffer_.size() >= kFlushBytes) flush();
  }
  void flush() {
    if (!failed_ && !buffer_.empty() && !out_(buffer_)) failed_ = true;
    buffer_.clear();
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  ByteSink out_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace tincta
