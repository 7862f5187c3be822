#include "console/dos/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/dos/file_open.h"

namespace tincta {
namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCtrlZ = 26;

}  // namespace

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

int TextFile::Reset(const Dos& dos, std::string_view name) {
  if (fd_ >= 0) Close();
  int fd = -1;
  int err = open_regular_file(dos.host_path(name), O_RDONLY, 0, fd);
  if (err != kOk) return err;
  fd_ = fd;
  buf_.resize(kTextFileBlockSize);
  pos_ = len_ = 0;
  at_end_ = false;
  pending_error_ = 0;
  return kOk;
}

int TextFile::fill() {
  pos_ = len_ = 0;
  while (true) {
    ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos_error_from_errno(errno, kDiskReadError);
    if (n == 0) at_end_ = true;
    len_ = static_cast<std::size_t>(n);
    return kOk;
  }
}

int TextFile::ReadLn(std::string& line) {
  line.clear();
  if (fd_ < 0) return kFileNotOpen;
  if (pending_error_ != 0) return std::exchange(pending_error_, 0);

  // The line, and past its 255th character the rest up to the line end, which is read
  // and dropped; Ctrl-Z is left in place so that Eof sees it.
  bool ended_by_cr = false;
  while (!at_end_) {
    if (pos_ == len_) {
      if (int err = fill(); err != kOk) return err;
      continue;
    }
    const std::uint8_t* start = buf_.data() + pos_;
    const std::uint8_t* stop = start;
    const std::uint8_t* limit = buf_.data() + len_;
    // memchr scans a block many bytes at a time; Ctrl-Z is looked for only up to the CR.
    const auto* cr = static_cast<const std::uint8_t*>(std::memchr(start, kCr, len_ - pos_));
    if (cr != nullptr)
      stop = cr;
    else
      stop = limit;
    if (const void* z = std::memchr(start, kCtrlZ, static_cast<std::size_t>(stop - start))) {
      stop = static_cast<const std::uint8_t*>(z);
    }
    const std::size_t room = kTextLineMax - line.size();
    const auto run = static_cast<std::size_t>(stop - start);
    line.append(reinterpret_cast<const char*>(start), run < room ? run : room);
    pos_ += run;
    if (stop == limit) continue;
    if (*stop == kCr) {
      ++pos_;
      ended_by_cr = true;
    }
    break;
  }
  if (!ended_by_cr) return kOk;

  // A LF right after the CR belongs to the line end, even in the next block.
  if (pos_ == len_ && !at_end_) {
    if (int err = fill(); err != kOk) {
      pending_error_ = err;
      return kOk;
    }
  }
  if (pos_ < len_ && buf_[pos_] == kLf) ++pos_;
  return kOk;
}

bool TextFile::Eof() {
  if (fd_ < 0) return true;
  if (pending_error_ != 0) return false;
  if (pos_ == len_ && !at_end_) {
    if (int err = fill(); err != kOk) {
      pending_error_ = err;
      return false;
    }
  }
  return at_end_ || buf_[pos_] == kCtrlZ;
}

int TextFile::Close() {
  int err = close_file(fd_);
  fd_ = -1;
  buf_.clear();
  buf_.shrink_to_fit();
  pos_ = len_ = 0;
  at_end_ = false;
  pending_error_ = 0;
  return err;
}

}  // namespace tincta
