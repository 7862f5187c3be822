#include "viewer/check/file_check.h"

#include <string>
#include <vector>

#include "console/dos/text_file.h"
#include "viewer/check/ctrl_z_tail.h"
#include "viewer/check/file_sniff.h"

namespace tincta {
namespace {

using LineEnd = TextFile::LineEnd;

// The size of the pieces in which a line read whole is checked.
constexpr std::size_t kPiece = 64 * 1024;

std::string number(std::uint64_t n) {
  return std::to_string(n);
}

// One line; its length in the file (beyond the 255 characters shown, too). A line read
// whole hands on its problems piece by piece.
int check_line(TextFile& file, LineChecker& lines, bool ansi, std::string& piece,
               std::uint64_t& length, ProblemSink& sink) {
  bool ended = false;
  piece.clear();
  if (ansi) {
    std::vector<Problem> found;
    while (!ended) {
      if (const int err = file.ReadPiece(piece, kPiece, ended); err != kOk) return err;
      piece.erase(0, lines.piece(piece, ended));
      if (ended) break;
      lines.take_problems(found);
      if (!found.empty()) sink.report(found);
      found.clear();
    }
    length = lines.length();
    return kOk;
  }
  if (const int err = file.ReadPiece(piece, kTextLineMax, ended); err != kOk) return err;
  length = piece.size();
  if (!ended) {
    std::uint64_t skipped = 0;
    if (const int err = file.skip_rest_of_line(skipped); err != kOk) return err;
    length += skipped;
  }
  lines.set_cut_at_limit(length > kTextLineMax);
  lines.piece(piece, true);
  if (length > kTextLineMax)
    lines.add(kTextLineMax + 1, Rule::kLongLine, rule_message(Rule::kLongLine, {number(length)}));
  return kOk;
}

// After the Ctrl-Z at (line, column): anything but padding and a SAUCE record.
int check_tail(TextFile& file, long line, std::size_t column, ProblemSink& sink) {
  CtrlZTail tail;
  std::string bytes;
  bool first = true;
  while (true) {
    bytes.clear();
    if (const int err = file.ReadRaw(bytes, kPiece); err != kOk) return err;
    if (bytes.empty()) break;
    tail.add(std::string_view(bytes).substr(first ? 1 : 0));  // past the Ctrl-Z itself
    first = false;
  }
  if (const std::uint64_t hidden = tail.hidden(); hidden > 0) {
    const Problem problem{line, column, Rule::kAfterCtrlZ,
                          rule_message(Rule::kAfterCtrlZ, {number(hidden)})};
    sink.report(std::span(&problem, 1));
  }
  return kOk;
}

// The file's bytes to the sniffer, then back to its start.
int sniff(TextFile& file, FileSniffer& sniffer) {
  std::string bytes;
  do {
    bytes.clear();
    if (const int err = file.ReadRaw(bytes, kPiece); err != kOk) return err;
  } while (!bytes.empty() && sniffer.add(bytes));
  return file.Rewind();
}

}  // namespace

int check_file(const std::string& host_path, const MciCodes& codes, const FileCheck& how,
               ProblemSink& sink) {
  TextFile file;
  if (const int err = file.ResetHost(host_path); err != kOk) return err;
  return check_file(file, codes, how, sink);
}

int check_file(TextFile& file, const MciCodes& codes, const FileCheck& how, ProblemSink& sink) {
  FileSniffer sniffer;
  if (const int err = sniff(file, sniffer); err != kOk) return err;
  if (const std::string_view why = sniffer.not_display(); how.display_files_only && !why.empty()) {
    const Problem problem{1, 1, Rule::kNotDisplayFile, rule_message(Rule::kNotDisplayFile, {why})};
    sink.report(std::span(&problem, 1));
    return file.Close();
  }
  // A file of escape sequences is meant for a terminal that acts on them.
  const bool ansi = how.ansi || sniffer.holds_escapes();
  LineChecker lines(codes, ansi);
  if (!how.ansi && ansi) lines.note_first_escape();
  std::vector<Problem> found;
  std::string piece;
  std::uint64_t length = 0;
  bool lf_said = false;
  LineEnd end = LineEnd::kNone;
  while (!file.Eof()) {
    if (const int err = check_line(file, lines, ansi, piece, length, sink); err != kOk) return err;
    end = file.line_end();
    const std::size_t end_column = static_cast<std::size_t>(length) + 1;
    if (end == LineEnd::kLf && !lf_said) {
      lines.add(end_column, Rule::kLfLineEnds, rule_message(Rule::kLfLineEnds, {}));
      lf_said = true;
    }
    if (end == LineEnd::kCtrlZ || end == LineEnd::kEndOfFile)
      lines.add(end_column, Rule::kNoFinalLineEnd, rule_message(Rule::kNoFinalLineEnd, {}));
    lines.end_line(found);
    if (!found.empty()) sink.report(found);
    found.clear();
  }
  // A Ctrl-Z ends either the last line or the file before a line of its own.
  const bool ended_line = end == LineEnd::kCtrlZ;
  const long line = ended_line ? lines.line() - 1 : lines.line();
  const std::size_t column = ended_line ? static_cast<std::size_t>(length) + 1 : 1;
  if (const int err = check_tail(file, line, column, sink); err != kOk) return err;
  lines.foreign_codes(found);
  if (!found.empty()) sink.report(found);
  return file.Close();
}

}  // namespace tincta
