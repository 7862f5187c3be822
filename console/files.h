// Files of fixed-size records and text files, opened by DOS or host path relative to a
// Dos object's current directory. Every operation returns a DOS I/O error number, 0 on
// success (like IOResult); the caller decides what is checked (CheckIo ends the program
// for the rest). Only regular files open: a directory, FIFO or device fails at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos.h"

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

 private:
  int open(const Dos& dos, std::string_view name, std::size_t record_size, bool create);
  int fd_ = -1;
  std::size_t record_size_ = 0;
  bool read_only_ = false;  // write access was denied, so the file was opened to read
};

// Writes `bytes` as the file `name` so that a failure leaves any previous file whole:
// a temporary file in the same directory, flushed, renamed over the old one, the
// directory flushed. Keeps an existing file's permissions, replaces a symbolic link's
// target (not the link), and fails with 5 where the existing file may not be written.
int WriteFileSafely(const Dos& dos, std::string_view name, std::span<const std::uint8_t> bytes);

// The text-file line reader: CR ends a line (a LF right after it is skipped), a LF alone
// is an ordinary character, Ctrl-Z or the end of the file ends the file, lines hold at
// most 255 characters and the rest of a longer line is skipped. Reads in large blocks,
// so memory does not grow with the file.
inline constexpr std::size_t kTextFileBlockSize = 64 * 1024;
inline constexpr std::size_t kTextLineMax = 255;

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  int Reset(const Dos& dos, std::string_view name);
  int ReadLn(std::string& line);
  // True at the end of the file or when the next character is Ctrl-Z; an error while
  // looking ahead is kept for the next ReadLn.
  bool Eof();
  int Close();
  bool is_open() const { return fd_ >= 0; }

 private:
  int fill();  // refills the buffer; 0 or an error number
  int fd_ = -1;
  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_end_ = false;
  int pending_error_ = 0;
};

}  // namespace tincta
