// The checks of a display file's lines, made as the viewer shows them: the viewer's
// scan finds the codes (shared/code_scan.h), the renderer's tables say what each
// does and what an MCI code shows, and the cursor's column is followed as the console
// moves it (console/column_follower.h), through escape sequences too when they act.
//
// What the column follows, for codes that act rather than show: @M is a line end and
// @7 clears the window (both start the next row at column 1); @8, @#, @! and the colour
// codes show nothing; @9's pause prompt is taken to leave the cursor where it was (as a
// prompt does that shows as many characters as it stores); the time @b counts as its
// widest ("12:30 pm"). Each line starts at column 1, as the driver's line end leaves it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/foreign_codes.h"
#include "check/rules.h"
#include "console/ansi_parser.h"
#include "console/column_follower.h"
#include "shared/code_scan.h"

namespace tincta {

class MciCodes;

struct Problem {
  long line = 0;
  std::size_t column = 0;  // 1-based, counted in the bytes of the file's line
  Rule rule{};
  std::string message;
  // Of a rule whose findings a file's report gathers (RuleRow::gathered): the byte that
  // starts what was found; kNoGlyph when the finding stands alone.
  static constexpr std::uint16_t kNoGlyph = 256;
  std::uint16_t glyph = kNoGlyph;
};

class LineChecker {
 public:
  // `codes`: the MCI codes with the sample values in use. `ansi`: escape sequences act,
  // as with Tincta --ansi.
  LineChecker(const MciCodes& codes, bool ansi);

  // The next piece of the current line, as the viewer renders it. Unless `last`, a code
  // cut off by the piece's end is left over: the piece is checked up to the returned
  // position, and the rest must lead the next piece.
  std::size_t piece(std::string_view bytes, bool last);
  // A problem found by the reader of the file (a line end, the cut at 255 characters).
  void add(std::size_t column, Rule rule, std::string message,
           std::uint16_t glyph = Problem::kNoGlyph);
  // The current line is over: the driver's line end follows it, unless it is the file's
  // last line and has none (`line_end` false: nothing follows it). Its problems, in order
  // of columns, go to `out`. With escape sequences acting a lone CR (`carriage_return`)
  // only returns the carriage, as the viewer's ANSI driver has it: the row goes on.
  void end_line(std::vector<Problem>& out, bool line_end = true, bool carriage_return = false);
  // The problems found so far on the current line, in order of columns, go to `out`: for
  // a line read in pieces, so that memory stays bounded however long the line.
  void take_problems(std::vector<Problem>& out);

  long line() const { return line_; }
  // The most columns a row of the file has reached with what it shows, wraps counted.
  int widest() const { return widest_; }
  std::size_t length() const { return length_; }  // of the current line, so far
  // The line was cut at 255 characters: a code cut off there is cut by that.
  void set_cut_at_limit(bool cut) { cut_at_limit_ = cut; }
  // The first ESC met gets a note that the file needs --ansi.
  void note_first_escape() { note_escape_ = true; }
  // The dialects of other boards that the file is known to hold, a bit each
  // (kForeignDialects): their ambiguous forms count too.
  void set_foreign_known(unsigned known) { foreign_known_ = known; }

  // What the scan hands on (shared/code_scan.h).
  void text(std::size_t at, std::string_view run);
  void pipe(std::size_t at, int nn);
  void stray_pipe(std::size_t at);
  void caret(std::size_t at, std::uint8_t ch);
  void mci(std::size_t at, std::uint8_t ch);
  void cut_by_escape(std::size_t at, std::size_t length);
  // What the scan of other boards' codes hands on (shared/code_scan.h).
  void foreign(std::size_t at, std::size_t length, std::size_t dialect);
  void foreign_glyph(std::size_t dialect) { ++foreign_[dialect].glyphs; }

  // The file is over: each dialect of another board found in it, once, at its first
  // place, with its count, in order of places, to `out`.
  void foreign_codes(std::vector<Problem>& out) const;

  // What the escape-sequence parser hands on (console/ansi_parser.h).
  void text(std::string_view run);
  void sequence(const AnsiSequence& sequence, const char* end);
  void lone_escape(const char* next);
  void cut(const char* by, int length);

 private:
  std::size_t column_at(std::size_t at) const { return base_ + at + 1; }
  // The bytes of the piece being scanned, from position `at`.
  std::uint8_t code_byte(std::size_t at) const { return static_cast<std::uint8_t>(piece_[at]); }
  std::string_view code_text(std::size_t at, std::size_t n) const { return piece_.substr(at, n); }
  std::size_t column_of(const char* p) const;  // a byte of the run fed to the parser
  std::size_t column_before(const char* p, std::size_t bytes) const;
  void plain_text(std::string_view run, std::size_t column, bool fixed);
  void act(std::uint8_t byte, std::size_t column);
  void find_nuls(std::string_view glyphs, std::size_t column);
  bool misread(std::size_t at, std::uint8_t ch);
  void colours_beyond(const AnsiSequence& sequence, const char* end, std::size_t column);
  std::string sequence_text(const AnsiSequence& sequence, const char* end) const;
  void glyphs(std::size_t n, std::size_t column, bool fixed);
  void shown_text(std::string_view text, std::size_t column);
  void line_break(std::size_t column);  // a line end at `column`: the next row, column 1
  void feed_line_end(std::string_view bytes, std::size_t column);  // through the interpreter
  void end_segment();  // the row is left other than by wrapping
  void weigh_shifts(std::string_view bytes);
  void confirm_shifts();
  void escape_at(std::size_t column);  // an ESC read at `column`

  const MciCodes& codes_;
  const bool ansi_;
  const CodeDialect& dialect_;
  AnsiParser parser_;
  ColumnFollower follower_;

  long line_ = 1;
  std::size_t length_ = 0;  // bytes of the line given so far
  std::size_t base_ = 0;    // bytes of the line before the current piece
  std::string_view piece_;  // the piece being scanned
  bool cut_at_limit_ = false;
  std::vector<Problem> problems_;  // of the current line
  // A code that shows more or fewer columns than it takes, reported once something
  // follows it on its row.
  struct PendingShift {
    std::size_t column;
    std::uint8_t ch;
  };
  std::vector<PendingShift> pending_;
  std::size_t blanks_after_shift_ = 0;  // blanks in a row after the last pending shift
  bool note_escape_ = false;

  // Each dialect of another board: where it was first found, and how often.
  struct ForeignFound {
    std::uint64_t count = 0;
    std::uint64_t glyphs = 0;  // introducers that start no code
    bool glued = false;        // a letter follows the first code: it leads a word
    long line = 0;
    std::size_t column = 0;
    std::string code;
  };
  std::array<ForeignFound, kForeignDialects.size()> foreign_{};
  // The columns of the current line that other boards' codes take (first, last): the
  // board's own reports of those bytes would only repeat the foreign-code one.
  std::vector<std::pair<std::size_t, std::size_t>> foreign_spans_;
  unsigned foreign_known_ = 0;
  bool lone_lf_seen_ = false;
  // A LF without CR, said once a glyph is written after it: a CR or a move to a column
  // before one makes its column not matter. 0: none waiting.
  std::size_t lone_lf_at_ = 0;

  // The row the cursor is on, since it was reached other than by wrapping.
  bool row_wrapped_ = false;    // the cursor's row was reached by wrapping
  bool row_has_glyph_ = false;  // something was written on the cursor's row
  int wraps_ = 0;
  int extent_ = 0;              // the widest the row has been, wraps counted
  int widest_ = 0;              // the widest any row has been with glyphs written
  std::size_t wrapped_at_ = 0;  // the column of the first glyph past column 80; 0: none

  // The run the scan handed to the parser, and its column.
  const char* run_ = nullptr;
  std::size_t run_column_ = 0;
  bool feeding_line_end_ = false;
  std::size_t shown_column_ = 0;  // feeding what a code shows: the code's column
};

}  // namespace tincta
