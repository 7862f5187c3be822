// The check of one display file, read by the viewer's own line reader (viewer/line_reader.h):
// its lines through the line checks, then what the reader itself decides: LF line ends,
// a lone LF, lines cut at 255 characters (not with --ansi, which reads lines whole), a
// last line without a line end, text after the Ctrl-Z that ends the file.
//
// A file that holds escape sequences is checked as --ansi shows it even without --ansi,
// with one note, at its first ESC, that it needs --ansi. A file written in another board's
// dialect is checked in it (check/dialect_check.h), one of a binary art format as its
// loader reads it (check/art_check.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "check/file_sniff.h"
#include "check/line_check.h"
#include "formats/format_choice.h"
#include "shared/code_scan.h"
#include "shared/sauce.h"

namespace tincta {

class MciCodes;
class TextFile;

class ProblemSink {
 public:
  virtual ~ProblemSink() = default;
  // Problems of the file, in order, a few at a time.
  virtual void report(std::span<const Problem> problems) = 0;
};

struct FileCheck {
  bool ansi = false;     // as Tincta --ansi shows it
  bool no_ansi = false;  // as Tincta --no-ansi shows it: a SAUCE record's ANSI not heeded
  // A file that is no display file (check/file_sniff.h) gets one note and is
  // passed over: for the files of a directory.
  bool display_files_only = false;
  // Every finding said where it is: else the findings of a rule that the rules table
  // gathers (a glyph that starts no code, used all over a drawing) are said once a file.
  bool every_finding = false;
  // The dialect the files are written in (--dialect). Without one, a file whose SAUCE
  // record, name (`name`) or codes say another board's dialect gets one note saying so,
  // and is checked in it; with `dialect_auto` it is checked in it without the note.
  std::optional<Dialect> dialect{};
  bool dialect_auto = false;
  std::string_view name{};
  // How the files are read (--type); without it, a file whose SAUCE record or name says
  // a binary art format is checked as that format's loader reads it (check/art_check.h).
  std::optional<FileFormat> type{};
};

// What the check learns of a file before its lines: the binary art format it is in, else
// what its bytes say (file_sniff.h), its SAUCE record, and the dialect it is read in.
struct Sniffed {
  std::optional<FileFormat> art;
  FileSniffer sniffer;
  std::optional<Sauce> sauce;
  Dialect dialect = Dialect::kBoard;
  bool as_dialect = false;       // read as another board's dialect
  std::string_view not_display;  // why it is no display file; empty for one
};
// Sniffs the open file as `how` says and leaves it at its start; 0 or a DOS error.
int sniff_file(TextFile& file, const FileCheck& how, Sniffed& sniffed);

// Why the file at `host_path` (named `name`, whose extension may say its format) is no
// display file, as the check passes such a file over in a folder: a record file such as
// the host's .DAT files; empty for a display file, a file of a binary art format, one in
// another board's dialect, and one that cannot be read (said when it is read).
std::string no_display_file_reason(const std::string& host_path, std::string_view name);

// Checks the file at `host_path` (a path already resolved on the host) with the MCI
// codes `codes`. 0, or the DOS error number of a file that cannot be opened or read (the
// problems found before a read error stand).
int check_file(const std::string& host_path, const MciCodes& codes, const FileCheck& how,
               ProblemSink& sink);
// The same for a file already open, from its start; closes it.
int check_file(TextFile& file, const MciCodes& codes, const FileCheck& how, ProblemSink& sink);

}  // namespace tincta
