/*
 * Picks the dialect a file is read in and reports the codes that dialect does not know or that are
 * cut off. The file is read in one of two ways, as raw bytes or line by line, and both feed pieces
 * to one DialectCodeCheck. The scanner calls back its text() and code(), which collect problems
 * and notice the text's end. After each piece or line the problems go to the sink, so a long file
 * does not pile them up.
 */
#include "check/dialect_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "check/file_check.h"
#include "console/dos/text_file.h"
#include "shared/dialect_codes.h"
#include "shared/dialect_guess.h"
#include "viewer/line_reader.h"

namespace tincta {
namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;

// The codes of one piece after another, with the line and column of each (a dialect read
// as bytes counts its lines at the CRs outside codes).
class DialectCodeCheck {
 public:
  DialectCodeCheck(Dialect dialect, bool ansi)
      : dialect_(dialect),
        codes_(viewed_line(dialect, ansi)),
        binary_(dialect_row(dialect).binary) {}

  // Checks `piece`, whose first byte is at `column` of the line; returns what was
  // checked (a code the piece's end cuts off is left, or reported when `last`).
  std::size_t piece(std::string_view piece, bool last) {
    // Set before the scan, since the callbacks add their offsets in the piece to it.
    piece_column_ = column_;
    const std::size_t checked = scan_dialect_codes(piece, codes_, *this, last);
    if (last && checked < piece.size()) {
      add(piece_column_ + checked, Rule::kCutCode,
          rule_message(Rule::kCutCode,
                       {quoted(piece.substr(checked)),
                        binary_ ? "at the end of the file" : "at the end of the line"}));
      return piece.size();
    }
    // Moves only past what was checked: the bytes of a code cut off here come again at the front
    // of the next piece.
    column_ = piece_column_ + checked;
    return checked;
  }

  void new_line() {
    ++line_;
    column_ = 1;
  }

  void text(std::size_t at, std::string_view run) {
    // Only a dialect read as bytes finds its line ends here; otherwise the caller's line reader
    // splits the lines and new_line() counts them.
    if (!binary_) return;
    for (std::size_t i = 0; i < run.size() && !ended_; ++i) {
      if (run[i] == kCtrlZ) ended_ = true;
      if (run[i] == kCr && i + 1 < run.size() && run[i + 1] == kLf) {
        ++line_;
        // The next line starts after the CR and LF: in a first piece with the CR at index 4, at
        // byte 7 of the file.
        line_start_ = piece_column_ + at + i + 2;
      }
    }
  }

  void code(std::size_t at, std::string_view bytes, CodeKind kind) {
    // Codes after the end of the text are not judged, though the scan still runs through the rest
    // of the piece.
    if (ended_) return;
    const DialectCode meant = decode_dialect_code(bytes, kind, dialect_);
    if (meant.action == DialectAction::kEndOfText) ended_ = true;
    if (meant.action != DialectAction::kUnknown) return;
    const std::string shows = unknown_shows_text(kind) ? "it as text" : "nothing of it";
    // The code's first byte goes along as the glyph, by which a sink can gather findings; a code
    // cut off carries none.
    add(piece_column_ + at, Rule::kDialectCode,
        rule_message(Rule::kDialectCode,
                     {quoted(bytes), std::string(dialect_row(dialect_).title), shows}),
        static_cast<std::uint8_t>(bytes[0]));
  }

  bool ended() const { return ended_; }
  long line() const { return line_; }
  // Problems found since the last call.
  std::vector<Problem> take() { return std::exchange(found_, {}); }

 private:
  // `offset`: the 1-based column in the line, or in a file read as bytes, in the file.
  void add(std::size_t offset, Rule rule, std::string message,
           std::uint16_t glyph = Problem::kNoGlyph) {
    // Read as bytes, the offset counts from the file's start: byte 9 in a line that starts at byte
    // 7 is column 3.
    found_.push_back(
        {line_, binary_ ? offset - line_start_ + 1 : offset, rule, std::move(message), glyph});
  }

  Dialect dialect_;
  CodeDialect codes_;
  bool binary_;
  long line_ = 1;
  std::size_t column_ = 1;
  std::size_t piece_column_ = 1;
  std::size_t line_start_ = 1;  // read as bytes: where the line starts in the file, from 1
  bool ended_ = false;
  std::vector<Problem> found_;
};

void report(DialectCodeCheck& check, ProblemSink& sink) {
  // Taking the problems empties the list, so none is reported twice.
  const std::vector<Problem> found = check.take();
  if (!found.empty()) sink.report(found);
}

}  // namespace

Dialect dialect_to_check(std::optional<Dialect> given, const std::optional<Sauce>& sauce,
                         std::string_view name, std::string_view head, bool by_codes) {
  // A given dialect wins even when it is kBoard, and then nothing is guessed.
  if (given) return *given;
  const Dialect said = guess_dialect(sauce, name, {});
  // The codes are asked only when neither record nor name points to another board.
  if (said != Dialect::kBoard || !by_codes) return said;
  return dialect_of_codes(head);
}

void note_dialect(Dialect dialect, ProblemSink& sink) {
  const DialectRow& row = dialect_row(dialect);
  const Problem problem{1, 1, Rule::kOtherDialect,
                        rule_message(Rule::kOtherDialect, {row.title, row.name})};
  sink.report(std::span(&problem, 1));
}

int check_dialect_file(TextFile& file, Dialect dialect, bool ansi, ProblemSink& sink) {
  DialectCodeCheck check(dialect, ansi);
  if (dialect_row(dialect).binary) {
    // With a SAUCE record, reading stops at its data size, so the record's own bytes are not taken
    // for codes; without one, the file's end stops it.
    std::uint64_t left = UINT64_MAX;
    if (const std::optional<Sauce> sauce = sauce_of(file)) left = sauce->data_size;
    std::string piece;
    while (left > 0 && !check.ended()) {
      // ReadRaw appends to what the last round left over, so only the growth counts as read.
      const std::size_t before = piece.size();
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kLinePiece));
      if (const int err = file.ReadRaw(piece, want); err != kOk) return err;
      const std::size_t got = piece.size() - before;
      left -= got;
      // Nothing read means the file's end, even with bytes still expected; a code left open is
      // then reported as cut off.
      const bool last = got == 0 || left == 0;
      const std::size_t used = check.piece(piece, last);
      report(check, sink);
      if (last) break;
      // Keeps just the unchecked end, which the next read completes.
      piece.erase(0, used);
    }
    return kOk;
  }
  LineReader reader(file, true);
  while (!file.Eof() && !check.ended()) {
    const int err = reader.read_line(
        [&](std::string_view piece, bool last) { return check.piece(piece, last); });
    // Reported before the error is looked at, so that what was found ahead of a failed read is not
    // lost.
    report(check, sink);
    if (err != kOk) return err;
    check.new_line();
  }
  return kOk;
}

}  // namespace tincta
