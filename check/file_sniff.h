// What a check learns of a file from its bytes before reading its lines: whether it
// holds escape sequences (then it is checked as --ansi shows it), and whether it is a
// display file at all. Only the text before the first Ctrl-Z counts, as only that shows.
//
// A display file holds no NUL and few control codes: art uses some as glyphs (☺, ♥),
// but a record file such as the host's .DAT files is mostly zeros, lengths and binary
// numbers. A file whose first 64 KB hold a NUL, or more control codes than other bytes
// (not counting the ones that act, 7, 8, 9, 10, 12, 13, and ESC), is no display file;
// so is one whose bytes after an early Ctrl-Z hold NULs before any SAUCE record (a record
// whose length byte happens to be 26), and the source of another board's prompts
// (check/prompt_source.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "check/ctrl_z_tail.h"
#include "check/prompt_source.h"

namespace tincta {

class FileSniffer {
 public:
  // The file's bytes, in order, in pieces of any size; false once enough is known.
  bool add(std::string_view bytes);

  bool holds_escapes() const { return escapes_; }
  // The dialects of other boards (shared/code_scan.h) whose plain codes were seen, a bit
  // each: their ambiguous forms are then theirs too.
  unsigned foreign_known() const { return foreign_known_; }
  // Why the file is no display file ("NUL bytes"), or empty for a display file.
  std::string_view not_display() const;

  static constexpr std::uint64_t kSample = 64 * 1024;

 private:
  std::uint64_t seen_ = 0;       // bytes of the sample taken
  std::uint64_t text_seen_ = 0;  // of them, before the Ctrl-Z
  std::uint64_t controls_ = 0;   // control codes among them that no display file uses
  bool nul_ = false;
  CtrlZTail tail_;
  PromptShape prompts_;
  bool escapes_ = false;
  unsigned foreign_known_ = 0;
  bool ended_ = false;  // a Ctrl-Z was reached
};

}  // namespace tincta
