// Files of fixed-size records, opened by DOS or host path relative to a
// Dos object's current directory. Every operation returns a DOS I/O error number, 0 on
// success (like IOResult); the caller decides what is checked (check_io ends the program
// for the rest). Only regular files open: a directory, FIFO or device fails at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos/dos.h"

namespace tincta {

// Records move whole: Read and Write take a span of exactly the record size given at
// opening (another size is refused with 100 or 101); an operation on a file that is not
// open gives 103.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  int Reset(const Dos& dos, std::string_view name, std::size_t record_size);    // existing file
  int Rewrite(const Dos& dos, std::string_view name, std::size_t record_size);  // create/truncate
  int Read(std::span<std::uint8_t> record);         // one record; 100 past the end
  int Write(std::span<const std::uint8_t> record);  // one record
  int Seek(std::int64_t record);                    // 0-based record number
  int FileSize(std::int64_t& records);              // whole records only
  int Close();
  bool is_open() const { return fd_ >= 0; }
  // Why the last open or read failed, as the user is told it after the file's name:
  // "is a directory", "permission denied", "an empty file".
  const std::string& reason() const { return reason_; }

 private:
  int open(const Dos& dos, std::string_view name, std::size_t record_size, bool create);
  int fd_ = -1;
  std::size_t record_size_ = 0;
  bool read_only_ = false;  // write access was denied, so the file was opened to read
  std::string reason_;
};

}  // namespace tincta
