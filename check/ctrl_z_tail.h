// What follows the Ctrl-Z that ends a display file, read in pieces: padding (more
// Ctrl-Z, or NULs as some editors fill the record's block), then perhaps a SAUCE record
// with its comments (shared/sauce.h); anything else there is text that no viewer shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tincta {

class CtrlZTail {
 public:
  // The bytes after the Ctrl-Z, in order, in pieces of any size.
  void add(std::string_view bytes);
  // How many bytes are neither padding nor the SAUCE record with its comments; 0 when
  // the tail holds nothing else.
  std::uint64_t hidden() const;
  // Of the bytes hidden, some are codes: an escape sequence or a colour code, the rest of
  // a menu rather than a note left after its end.
  bool hides_codes() const;
  // Of the bytes hidden, some are NULs: a record, not text (padding and the SAUCE
  // record's own fields aside).
  bool hides_nul() const;
  // The bytes after the Ctrl-Z.
  std::uint64_t size() const { return size_; }

 private:
  // The SAUCE record and its comments' start, counted from the tail's start, or the
  // tail's size when there is no record.
  std::uint64_t record_start() const;

  std::uint64_t size_ = 0;
  std::uint64_t first_other_ = UINT64_MAX;  // the first byte that is no padding
  std::uint64_t first_code_ = UINT64_MAX;   // the first ESC, '|' or Ctrl-C and a digit
  std::uint64_t first_nul_ = UINT64_MAX;    // the first NUL after padding
  char last_byte_ = 0;                      // of the pieces so far
  std::string last_;  // the tail's last bytes, enough for a record and 255 comment lines
};

}  // namespace tincta
