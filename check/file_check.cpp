#include "check/file_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/art_check.h"
#include "check/ctrl_z_tail.h"
#include "check/dialect_check.h"
#include "check/file_sniff.h"
#include "console/dos/text_file.h"
#include "shared/sauce.h"
#include "viewer/line_reader.h"

namespace tincta {
namespace {

using LineEnd = TextFile::LineEnd;

// The size of the pieces in which bytes are read as they stand (the sniff, the tail).
constexpr std::size_t kRawPiece = 64 * 1024;

std::string number(std::uint64_t n) {
  return std::to_string(n);
}

// One line, read as the viewer reads it. A line read whole hands on its problems piece by
// piece; a line cut at 255 characters is checked as shown, and said to be too long.
int check_line(LineReader& reader, LineChecker& lines, std::vector<Problem>& found,
               ProblemSink& sink) {
  return reader.read_line([&](std::string_view piece, bool last) -> std::size_t {
    if (!reader.whole()) {
      const std::uint64_t length = reader.length();
      lines.set_cut_at_limit(length > kTextLineMax);
      lines.piece(piece, true);
      if (length > kTextLineMax)
        lines.add(kTextLineMax + 1, Rule::kLongLine,
                  rule_message(Rule::kLongLine, {number(length)}));
      return piece.size();
    }
    const std::size_t used = lines.piece(piece, last);
    if (!last) {
      lines.take_problems(found);
      if (!found.empty()) sink.report(found);
      found.clear();
    }
    return used;
  });
}

// After the Ctrl-Z at (line, column): anything but padding and a SAUCE record. `tail`:
// the bytes after the Ctrl-Z.
int check_tail(TextFile& file, long line, std::size_t column, ProblemSink& sink,
               std::uint64_t& tail_size) {
  CtrlZTail tail;
  std::string bytes;
  bool first = true;
  while (true) {
    bytes.clear();
    if (const int err = file.ReadRaw(bytes, kRawPiece); err != kOk) return err;
    if (bytes.empty()) break;
    tail.add(std::string_view(bytes).substr(first ? 1 : 0));  // past the Ctrl-Z itself
    first = false;
  }
  tail_size = first ? 0 : tail.size() + 1;
  if (const std::uint64_t hidden = tail.hidden(); hidden > 0) {
    // The rest of a menu cut off by a stray Ctrl-Z, or a note left after the file's end.
    const Rule rule = tail.hides_codes() ? Rule::kCtrlZInText : Rule::kAfterCtrlZ;
    const Problem problem{line, column, rule,
                          rule_message(rule, {hidden == 1 ? "byte" : number(hidden) + " bytes"})};
    sink.report(std::span(&problem, 1));
  }
  return kOk;
}

// The SAUCE record against the text before it, said at the Ctrl-Z (line, column): the
// data's size (with or without the Ctrl-Z that ends it and the padding after it, as
// writers differ) and the width, which a row of the text may not pass. `tail_size`: the
// bytes from the Ctrl-Z on.
int check_record(const TextFile& file, int widest, long line, std::size_t column,
                 std::uint64_t tail_size, ProblemSink& sink) {
  FileEnd end;
  if (const int err = file.read_end(kSauceTailMax, end); err != kOk) return err;
  const std::optional<Sauce> sauce = read_sauce(end.bytes, end.size);
  if (!sauce) return kOk;
  std::vector<Problem> found;
  const std::uint64_t text = end.size - std::min(end.size, tail_size);
  if (sauce->file_size && *sauce->file_size != sauce->data_size &&
      *sauce->file_size != sauce->start && *sauce->file_size != text) {
    found.push_back(
        {line, column, Rule::kSauceSize,
         rule_message(Rule::kSauceSize, {number(*sauce->file_size), number(sauce->data_size)})});
  }
  if (sauce->width && *sauce->width < widest) {
    found.push_back(
        {line, column, Rule::kSauceWidth,
         rule_message(Rule::kSauceWidth, {number(static_cast<std::uint64_t>(*sauce->width)),
                                          number(static_cast<std::uint64_t>(widest))})});
  }
  if (!found.empty()) sink.report(found);
  return kOk;
}

// Keeps a file's findings to say them at its end, in order of places, so that those the
// rules table gathers are said once, at the place of the first, with their count: of
// each rule, those that start with the same byte. The others are kept as they come; a
// glyph used all over a drawing is what makes a report long.
class GatheringSink : public ProblemSink {
 public:
  void report(std::span<const Problem> problems) override {
    for (const Problem& p : problems) {
      if (p.glyph == Problem::kNoGlyph || rule_row(p.rule).gathered.empty()) {
        kept_.push_back(p);
        continue;
      }
      const auto [at, first] = counts_.try_emplace({p.rule, p.glyph}, Count{kept_.size(), 0});
      if (first) kept_.push_back(p);
      ++at->second.count;
    }
  }

  // The findings, and `more` after them, in order of places to `sink`.
  void hand_on(std::vector<Problem>& more, ProblemSink& sink) {
    for (const auto& [key, found] : counts_)
      if (found.count > 1)
        kept_[found.first].message =
            gathered_message(key.first, static_cast<std::uint8_t>(key.second), found.count);
    kept_.insert(kept_.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    std::stable_sort(kept_.begin(), kept_.end(), [](const Problem& a, const Problem& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    if (!kept_.empty()) sink.report(kept_);
  }

 private:
  struct Count {
    std::size_t first;  // in kept_
    std::uint64_t count;
  };
  std::map<std::pair<Rule, std::uint16_t>, Count> counts_;
  std::vector<Problem> kept_;
};

// The file's bytes to the sniffer, then back to its start; `head` keeps the first piece.
int sniff(TextFile& file, FileSniffer& sniffer, std::string& head) {
  std::string bytes;
  do {
    bytes.clear();
    if (const int err = file.ReadRaw(bytes, kRawPiece); err != kOk) return err;
    if (head.empty()) head = bytes;
  } while (!bytes.empty() && sniffer.add(bytes));
  return file.Rewind();
}

}  // namespace

int sniff_file(TextFile& file, const FileCheck& how, Sniffed& sniffed) {
  sniffed.sauce = sauce_of(file);
  sniffed.art = how.type ? (is_binary_format(*how.type) ? how.type : std::nullopt)
                         : binary_format_of(sniffed.sauce, how.name);
  if (sniffed.art) return kOk;
  std::string head;
  if (const int err = sniff(file, sniffed.sniffer, head); err != kOk) return err;
  // A dialect read as bytes (Avatar, whose arguments are any bytes) may hold what this
  // board would take for no display file; another dialect needs a display file, and only
  // a display file's codes can speak one.
  sniffed.not_display = sniffed.sniffer.not_display();
  sniffed.dialect =
      dialect_to_check(how.dialect, sniffed.sauce, how.name, head, sniffed.not_display.empty());
  sniffed.as_dialect = sniffed.dialect != Dialect::kBoard &&
                       (sniffed.not_display.empty() || dialect_row(sniffed.dialect).binary);
  if (sniffed.as_dialect) sniffed.not_display = {};
  return kOk;
}

std::string no_display_file_reason(const std::string& host_path, std::string_view name) {
  TextFile file;
  if (file.ResetHost(host_path) != kOk) return {};  // said when it is read
  Sniffed sniffed;
  const FileCheck how{.name = name};
  if (sniff_file(file, how, sniffed) != kOk) return {};
  file.Close();
  return std::string(sniffed.not_display);
}

int check_file(const std::string& host_path, const MciCodes& codes, const FileCheck& how,
               ProblemSink& sink) {
  TextFile file;
  if (const int err = file.ResetHost(host_path); err != kOk) return err;
  return check_file(file, codes, how, sink);
}

namespace {

int check_text(TextFile& file, const MciCodes& codes, const FileCheck& how, ProblemSink& sink,
               std::vector<Problem>& at_end);

}  // namespace

int check_file(TextFile& file, const MciCodes& codes, const FileCheck& how, ProblemSink& sink) {
  if (how.every_finding) {
    std::vector<Problem> at_end;
    const int err = check_text(file, codes, how, sink, at_end);
    if (!at_end.empty()) sink.report(at_end);
    return err;
  }
  GatheringSink gathering;
  std::vector<Problem> at_end;
  const int err = check_text(file, codes, how, gathering, at_end);
  gathering.hand_on(at_end, sink);
  return err;
}

namespace {

// The file's findings, those said at its end (another board's codes) to `at_end`.
int check_text(TextFile& file, const MciCodes& codes, const FileCheck& how, ProblemSink& sink,
               std::vector<Problem>& at_end) {
  Sniffed sniffed;
  if (const int err = sniff_file(file, how, sniffed); err != kOk) return err;
  // A file of a binary art format is checked as its loader reads it.
  if (sniffed.art) return check_art_file(file, *sniffed.art, sink);
  const FileSniffer& sniffer = sniffed.sniffer;
  const std::optional<Sauce>& sauce = sniffed.sauce;
  const std::string_view why = sniffed.not_display;
  const Dialect dialect = sniffed.dialect;
  if (sniffed.as_dialect) {
    if (!how.dialect && !how.dialect_auto) note_dialect(dialect, sink);
    if (const int err = check_dialect_file(file, dialect, how.ansi, sink); err != kOk) return err;
    return file.Close();
  }
  if (how.display_files_only && !why.empty()) {
    const Problem problem{1, 1, Rule::kNotDisplayFile, rule_message(Rule::kNotDisplayFile, {why})};
    sink.report(std::span(&problem, 1));
    return file.Close();
  }
  // A file of escape sequences is meant for a terminal that acts on them; one whose
  // record says ANSI is shown so.
  const bool declared = !how.no_ansi && sauce_declares_ansi(sauce);
  const bool ansi = how.ansi || declared || sniffer.holds_escapes();
  LineChecker lines(codes, ansi);
  if (!how.ansi && !declared && ansi) lines.note_first_escape();
  lines.set_foreign_known(sniffer.foreign_known());
  LineReader reader(file, ansi);
  std::vector<Problem> found;
  std::uint64_t length = 0;
  bool lf_said = false;
  LineEnd end = LineEnd::kNone;
  while (!file.Eof()) {
    if (const int err = check_line(reader, lines, found, sink); err != kOk) return err;
    length = reader.length();
    end = file.line_end();
    const std::size_t end_column = static_cast<std::size_t>(length) + 1;
    if (end == LineEnd::kLf && !lf_said) {
      lines.add(end_column, Rule::kLfLineEnds, rule_message(Rule::kLfLineEnds, {}));
      lf_said = true;
    }
    if (end == LineEnd::kCtrlZ || end == LineEnd::kEndOfFile)
      lines.add(end_column, Rule::kNoFinalLineEnd, rule_message(Rule::kNoFinalLineEnd, {}));
    lines.end_line(found, end != LineEnd::kCtrlZ && end != LineEnd::kEndOfFile,
                   end == LineEnd::kCr);
    if (!found.empty()) sink.report(found);
    found.clear();
  }
  // A Ctrl-Z ends either the last line or the file before a line of its own.
  const bool ended_line = end == LineEnd::kCtrlZ;
  const long line = ended_line ? lines.line() - 1 : lines.line();
  const std::size_t column = ended_line ? static_cast<std::size_t>(length) + 1 : 1;
  std::uint64_t tail_size = 0;
  if (const int err = check_tail(file, line, column, sink, tail_size); err != kOk) return err;
  if (const int err = check_record(file, lines.widest(), line, column, tail_size, sink); err != kOk)
    return err;
  lines.foreign_codes(at_end);
  return file.Close();
}

}  // namespace

}  // namespace tincta
