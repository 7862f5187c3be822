#include "console/dos/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "console/dos/file_open.h"

namespace tincta {
namespace {

// Reads until `size` bytes are in or the file ends; the count read, or -1 with errno.
ssize_t read_fully(int fd, std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      record_size_(other.record_size_),
      read_only_(other.read_only_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    record_size_ = other.record_size_;
    read_only_ = other.read_only_;
  }
  return *this;
}

int RecordFile::open(const Dos& dos, std::string_view name, std::size_t record_size, bool create) {
  if (fd_ >= 0) Close();
  if (record_size == 0) return kInvalidHandle;
  const std::string path = dos.host_path(name);
  const bool read_only = is_read_only_file(path);
  reason_.clear();
  if (create && read_only) {
    reason_ = "a read-only file";
    return kAccessDenied;
  }
  int fd = -1;
  int err = kOk;
  read_only_ = false;
  if (create) {
    err = open_regular_file(path, O_RDWR | O_CREAT | O_TRUNC, 0666, fd, &reason_);
  } else {
    // An existing file that may only be read still opens for reading, as DOS does with
    // its read-only file mode; a write to it then fails with 5.
    if (!read_only) err = open_regular_file(path, O_RDWR, 0, fd, &reason_);
    if (read_only || err == kAccessDenied) {
      err = open_regular_file(path, O_RDONLY, 0, fd, &reason_);
      read_only_ = err == kOk;
    }
  }
  if (err != kOk) return err;
  fd_ = fd;
  record_size_ = record_size;
  return kOk;
}

int RecordFile::Reset(const Dos& dos, std::string_view name, std::size_t record_size) {
  return open(dos, name, record_size, false);
}

int RecordFile::Rewrite(const Dos& dos, std::string_view name, std::size_t record_size) {
  return open(dos, name, record_size, true);
}

int RecordFile::Read(std::span<std::uint8_t> record) {
  if (fd_ < 0) return kFileNotOpen;
  if (record.size() != record_size_) return kDiskReadError;
  ssize_t n = read_fully(fd_, record.data(), record.size());
  if (n < 0) {
    reason_ = errno_reason(errno);
    return dos_error_from_errno(errno, kDiskReadError);
  }
  if (static_cast<std::size_t>(n) < record_size_) {
    const bool empty = n == 0 && ::lseek(fd_, 0, SEEK_CUR) == 0;
    reason_ = empty
                  ? "an empty file"
                  : "cut short: less than one record of " + std::to_string(record_size_) + " bytes";
    return kDiskReadError;
  }
  return kOk;
}

int RecordFile::Write(std::span<const std::uint8_t> record) {
  if (fd_ < 0) return kFileNotOpen;
  if (record.size() != record_size_) return kDiskWriteError;
  if (read_only_) return kAccessDenied;
  std::size_t done = 0;
  while (done < record.size()) {
    ssize_t n = ::write(fd_, record.data() + done, record.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos_error_from_errno(errno, kDiskWriteError);
    if (n == 0) return kDiskWriteError;
    done += static_cast<std::size_t>(n);
  }
  return kOk;
}

int RecordFile::Seek(std::int64_t record) {
  if (fd_ < 0) return kFileNotOpen;
  const auto size = static_cast<std::int64_t>(record_size_);
  if (record < 0 || record > std::numeric_limits<off_t>::max() / size) return kDiskReadError;
  if (::lseek(fd_, static_cast<off_t>(record * size), SEEK_SET) < 0) {
    return dos_error_from_errno(errno, kDiskReadError);
  }
  return kOk;
}

int RecordFile::FileSize(std::int64_t& records) {
  records = 0;
  if (fd_ < 0) return kFileNotOpen;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return dos_error_from_errno(errno, kDiskReadError);
  records = static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(record_size_);
  return kOk;
}

int RecordFile::Close() {
  int err = close_file(fd_);
  fd_ = -1;
  return err;
}

}  // namespace tincta
