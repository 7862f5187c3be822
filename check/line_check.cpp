#include "check/line_check.h"

#include <algorithm>
#include <array>
#include <string>

#include "check/mci_codes.h"
#include "shared/code_scan.h"
#include "shared/colour_codes.h"

namespace tincta {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 3;

std::string number(long long n) {
  return std::to_string(n);
}

std::string fault_reason(AnsiFault fault) {
  switch (fault) {
    case AnsiFault::kMisplaced:
      return "a private marker out of place";
    case AnsiFault::kTooManyParams:
      return "more than " + number(AnsiParser::kMaxParams) + " parameters";
    case AnsiFault::kOverLong:
      return "more than " + number(AnsiParser::kMaxLength) + " bytes";
    default:
      return "a byte out of place";
  }
}

// A sequence spelt out from what was read of it, for one whose bytes are not at hand.
std::string spelt(const AnsiSequence& sequence) {
  std::string text = "\\x1B[";
  if (sequence.marker != 0) text += static_cast<char>(sequence.marker);
  for (int i = 0; i < sequence.count; ++i) {
    if (i > 0) text += ';';
    if (sequence.params[static_cast<std::size_t>(i)] != 0)
      text += number(sequence.params[static_cast<std::size_t>(i)]);
  }
  text += static_cast<char>(sequence.final);
  return "'" + text + "'";
}

// A code cut off that is its introducer alone, a glyph drawn at a row's end or before a
// colour change: gathered by that byte.
std::uint16_t cut_glyph(std::string_view code) {
  return code.size() == 1 ? static_cast<std::uint8_t>(code[0]) : Problem::kNoGlyph;
}

}  // namespace

LineChecker::LineChecker(const MciCodes& codes, bool ansi)
    : codes_(codes), ansi_(ansi), dialect_(viewed_line(ansi)) {}

std::size_t LineChecker::piece(std::string_view bytes, bool last) {
  base_ = length_;
  piece_ = bytes;
  // Other boards' codes first: the board's own reports of their bytes are then left out.
  scan_foreign_codes(bytes, base_ == 0, foreign_known_, *this);
  const std::size_t checked = scan_codes(bytes, dialect_, *this);
  if (checked < bytes.size() && last) {
    const std::string_view code = bytes.substr(checked);
    const char* where =
        cut_at_limit_ ? "where the line is cut at 255 characters" : "at the end of the line";
    add(column_at(checked), Rule::kCutCode, rule_message(Rule::kCutCode, {quoted(code), where}),
        cut_glyph(code));
  }
  length_ = base_ + (last ? bytes.size() : checked);
  return last ? bytes.size() : checked;
}

void LineChecker::add(std::size_t column, Rule rule, std::string message, std::uint16_t glyph) {
  if (!foreign_spans_.empty() && rule_row(rule).scope == RuleScope::kOwnCode) {
    for (const auto& [first, last] : foreign_spans_)
      if (column >= first && column <= last) return;
  }
  problems_.push_back({line_, column, rule, std::move(message), glyph});
}

void LineChecker::end_line(std::vector<Problem>& out, bool line_end, bool carriage_return) {
  lone_lf_at_ = 0;  // the line end returns the carriage
  if (carriage_return && ansi_) {
    feed_line_end("\r", length_ + 1);
    act(13, length_ + 1);
  } else if (line_end) {
    line_break(length_ + 1);
  } else {
    // The file's end: no line end moves on from the row, blank or not.
    follower_.line_end();
    end_segment();
  }
  take_problems(out);
  foreign_spans_.clear();
  lone_lf_seen_ = false;
  cut_at_limit_ = false;
  length_ = base_ = 0;
  ++line_;
}

void LineChecker::take_problems(std::vector<Problem>& out) {
  const auto by_column = [](const Problem& a, const Problem& b) { return a.column < b.column; };
  if (!std::is_sorted(problems_.begin(), problems_.end(), by_column))
    std::stable_sort(problems_.begin(), problems_.end(), by_column);
  out.insert(out.end(), std::make_move_iterator(problems_.begin()),
             std::make_move_iterator(problems_.end()));
  problems_.clear();
}

// --- The column ------------------------------------------------------------------------

// Bytes of a run that are not glyphs to put in a row: the four that act, and ESC, which
// is counted without --ansi (with it, the parser takes every ESC out of the runs).
constexpr auto kNotPlain = [] {
  std::array<bool, 256> is{};
  is[7] = is[8] = is[10] = is[13] = is[kEsc] = true;
  return is;
}();

// Writes `run` as the console writes it, each byte at its column from `column` on, or
// all at `column` when `fixed` (what a code shows). Stretches of glyphs go at once.
void LineChecker::plain_text(std::string_view run, std::size_t column, bool fixed) {
  std::size_t i = 0;
  while (i < run.size()) {
    std::size_t j = i;
    while (j < run.size() && !kNotPlain[static_cast<std::uint8_t>(run[j])]) ++j;
    if (j > i) {
      if (!fixed) find_nuls(run.substr(i, j - i), column + i);
      if (!pending_.empty()) weigh_shifts(run.substr(i, j - i));
      glyphs(j - i, fixed ? column : column + i, fixed);
    }
    if (j == run.size()) return;
    const auto byte = static_cast<std::uint8_t>(run[j]);
    const std::size_t at = fixed ? column : column + j;
    if (byte == kEsc) {
      glyphs(1, at, true);
    } else {
      act(byte, at);
    }
    i = j + 1;
  }
}

// A NUL shows as a blank, which no writer of text puts in: a file cut or joined badly.
void LineChecker::find_nuls(std::string_view glyphs, std::size_t column) {
  for (std::size_t at = glyphs.find('\0'); at != std::string_view::npos;
       at = glyphs.find('\0', at + 1))
    add(column + at, Rule::kNulByte, rule_message(Rule::kNulByte, {}), 0);
}

void LineChecker::act(std::uint8_t byte, std::size_t column) {
  if (follower_.put(byte) == ColumnFollower::Step::kNewRow) {
    if (!lone_lf_seen_ && lone_lf_at_ == 0) lone_lf_at_ = column;
    end_segment();
  } else if (byte == 13) {
    lone_lf_at_ = 0;
    pending_.clear();  // what follows is written over the row from its start
  }
}

// `n` glyphs, the first at `column` (the others after it unless `fixed`).
void LineChecker::glyphs(std::size_t n, std::size_t column, bool fixed) {
  if (lone_lf_at_ != 0) {
    add(lone_lf_at_, Rule::kLoneLf, rule_message(Rule::kLoneLf, {}));
    lone_lf_seen_ = true;
    lone_lf_at_ = 0;
  }
  if (row_wrapped_ && wrapped_at_ == 0) wrapped_at_ = column;
  row_has_glyph_ = true;
  const std::size_t room = static_cast<std::size_t>(kScreenCols - follower_.x());
  if (const int wraps = follower_.put_glyphs(n); wraps > 0) {
    if (!pending_.empty()) confirm_shifts();  // the shift moved text over the row's end
    // The glyph after the one written in column 80 starts the row below.
    if (wrapped_at_ == 0 && n > room) wrapped_at_ = fixed ? column : column + room;
    wraps_ += wraps;
    row_wrapped_ = true;
    row_has_glyph_ = follower_.x() != 0;
  }
  extent_ = std::max(extent_, wraps_ * kScreenCols + follower_.x());
  // Art is drawn for the wrap at column 80 (a wrap starts its next row); a line of text
  // is as wide as all its rows together.
  widest_ = std::max(widest_, ansi_ ? (wraps_ > 0 ? kScreenCols : follower_.x())
                                    : wraps_ * kScreenCols + follower_.x());
}

// What a code shows goes out as the file's text does (through the interpreter, when
// sequences act); whatever it causes is put at the code's column.
void LineChecker::shown_text(std::string_view text, std::size_t column) {
  if (!ansi_) {
    plain_text(text, column, true);
    return;
  }
  shown_column_ = column;
  parser_.feed(text, *this);
  shown_column_ = 0;
}

void LineChecker::end_segment() {
  // ANSI art is drawn for the wrap at column 80: a line that wraps there is the art's
  // own layout, its rows cut where the artist meant them to be.
  if (wrapped_at_ != 0 && !ansi_) {
    add(wrapped_at_, Rule::kWideLine, rule_message(Rule::kWideLine, {number(extent_)}));
  }
  pending_.clear();
  row_wrapped_ = false;
  row_has_glyph_ = false;
  wraps_ = 0;
  wrapped_at_ = 0;
  extent_ = follower_.x();
}

// A line end goes through the interpreter too: it ends a sequence still open.
void LineChecker::feed_line_end(std::string_view bytes, std::size_t column) {
  feeding_line_end_ = true;
  run_ = bytes.data();
  run_column_ = column;
  parser_.feed(bytes, *this);
  feeding_line_end_ = false;
}

void LineChecker::line_break(std::size_t column) {
  if (ansi_) feed_line_end("\r\n", column);
  // The console wrapped after the 80th column and nothing was written since: the line
  // end moves on from a blank row.
  if (row_wrapped_ && !row_has_glyph_)
    add(column, Rule::kLineOf80, rule_message(Rule::kLineOf80, {}), 0);
  follower_.line_end();
  end_segment();
}

// --- The codes -------------------------------------------------------------------------

void LineChecker::text(std::size_t at, std::string_view run) {
  if (ansi_) {
    run_ = run.data();
    run_column_ = column_at(at);
    parser_.feed(run, *this);
    return;
  }
  plain_text(run, column_at(at), false);
}

void LineChecker::pipe(std::size_t at, int nn) {
  if (is_pipe_code(nn)) return;
  add(column_at(at), Rule::kUnknownPipe,
      rule_message(Rule::kUnknownPipe, {quoted(code_text(at, 3))}));
}

void LineChecker::stray_pipe(std::size_t at) {
  add(column_at(at), Rule::kStrayPipe,
      rule_message(Rule::kStrayPipe, {byte_name(code_byte(at + 1))}), code_byte(at));
}

void LineChecker::caret(std::size_t at, std::uint8_t ch) {
  if (is_caret_code(ch, dialect_)) return;
  const std::string introducer = code_byte(at) == kCtrlC ? "Ctrl-C" : "'^'";
  add(column_at(at), Rule::kStrayCaret,
      rule_message(Rule::kStrayCaret, {introducer, byte_name(ch)}), code_byte(at));
}

void LineChecker::mci(std::size_t at, std::uint8_t ch) {
  const std::size_t column = column_at(at);
  switch (codes_.effect(ch)) {
    case MciEffect::kNone:
      add(column, Rule::kUnknownMci, rule_message(Rule::kUnknownMci, {byte_name(ch)}), '@');
      return;
    case MciEffect::kShows:
    case MciEffect::kDate:
    case MciEffect::kTime:
      codes_.note_shown(ch);
      shown_text(codes_.text(ch), column);
      if (misread(at, ch)) return;
      if (!codes_.shift_message(ch).empty()) {
        pending_.push_back({column, ch});
        blanks_after_shift_ = 0;
      }
      return;
    case MciEffect::kLineEnd:
      line_break(column);
      return;
    case MciEffect::kClearWindow:
      follower_.line_end();
      end_segment();
      return;
    case MciEffect::kWait:
    case MciEffect::kPause:
    case MciEffect::kPauseOff:
    case MciEffect::kNothing:
      return;
  }
}

namespace {

constexpr bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_word_char(char c) {
  return is_letter(c) || (c >= '0' && c <= '9');
}
// What an address or a name holds besides letters and digits.
constexpr bool is_address_char(char c) {
  return is_word_char(c) || c == '.' || c == '_' || c == '-' || c == '+';
}

}  // namespace

// Where a word that seems to start at `first` starts: after the final byte of an escape
// sequence ("\x1b[1m" before it) or the character a control code takes (Ctrl-A and a
// colour letter).
namespace {

std::size_t word_start(std::string_view line, std::size_t first, std::size_t at) {
  const std::size_t esc = line.rfind('\x1b', at);
  if (esc != std::string_view::npos && esc + 1 < at && line[esc + 1] == '[') {
    std::size_t end = esc + 2;
    while (end < at && (is_digit(line[end]) || line[end] == ';' || line[end] == '?')) ++end;
    if (end < at && end + 1 > first) return end + 1;  // the sequence's final byte, and on
  }
  if (first >= 1 && static_cast<std::uint8_t>(line[first - 1]) < 0x20) return first + 1;
  return first;
}

}  // namespace

// An MCI code at `at` that its writer did not mean as one: an '@' between two letters of
// a word (an e-mail address, whose @h shows the speed), or '@' and two capitals standing
// alone (the two-letter code of another board, whose first letter is a code here).
bool LineChecker::misread(std::size_t at, std::uint8_t ch) {
  const std::string_view line = piece_;
  const char before = at > 0 ? line[at - 1] : ' ';
  const char after = at + 2 < line.size() ? line[at + 2] : ' ';
  const std::string code = quoted(line.substr(at, 2));
  if (is_word_char(before) && is_letter(static_cast<char>(ch)) && is_letter(after)) {
    std::size_t first = at;
    while (first > 0 && is_address_char(line[first - 1])) --first;
    first = word_start(line, first, at);
    if (first == at) return false;  // the letter before is a code's own
    std::size_t last = at + 2;
    while (last < line.size() && (is_address_char(line[last]) || line[last] == '@')) ++last;
    const std::string_view word = line.substr(first, last - first);
    const std::string shown = std::string(line.substr(first, at - first)) + codes_.text(ch) +
                              std::string(line.substr(at + 2, last - at - 2));
    if (shown == word) return false;
    add(column_at(at), Rule::kMciInWord,
        rule_message(Rule::kMciInWord, {code, quoted(word), quoted(shown)}));
    return true;
  }
  const char next = at + 3 < line.size() ? line[at + 3] : ' ';
  if (!is_word_char(before) && is_upper(static_cast<char>(ch)) && is_upper(after) &&
      !is_letter(next) && next != '@') {
    const char shows[1] = {after};
    add(column_at(at), Rule::kMciTypo,
        rule_message(Rule::kMciTypo,
                     {quoted(line.substr(at, 3)), code, quoted(codes_.text(ch)),
                      quoted(std::string_view(shows, 1)), quoted(codes_.text(ch) + after)}));
    return true;
  }
  return false;
}

void LineChecker::cut_by_escape(std::size_t at, std::size_t length) {
  add(column_at(at), Rule::kCutCode,
      rule_message(Rule::kCutCode, {quoted(code_text(at, length)), "right before an ESC"}),
      cut_glyph(code_text(at, length)));
}

// --- Other boards' codes ---------------------------------------------------------------

void LineChecker::foreign(std::size_t at, std::size_t length, std::size_t dialect) {
  // A piece's leftover leads the next piece: its codes are seen again.
  if (!foreign_spans_.empty() && column_at(at) <= foreign_spans_.back().second) return;
  foreign_spans_.emplace_back(column_at(at), column_at(at + length - 1));
  ForeignFound& found = foreign_[dialect];
  if (found.count++ > 0) return;
  found.line = line_;
  found.column = column_at(at);
  if (at + length < piece_.size()) {
    const char next = piece_[at + length];
    found.glued = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
  }
  const std::string_view code = code_text(at, length);
  // A control code as it is spelt: ^A.
  const auto first = static_cast<std::uint8_t>(code[0]);
  found.code = first < 0x20
                   ? std::string{'^', static_cast<char>(first + '@')} + std::string(code.substr(1))
                   : std::string(code);
}

void LineChecker::foreign_codes(std::vector<Problem>& out) const {
  const std::size_t from = out.size();
  for (std::size_t i = 0; i < foreign_.size(); ++i) {
    const ForeignFound& found = foreign_[i];
    const ForeignDialect& dialect = kForeignDialects[i];
    if (found.count == 0) continue;
    // Of a dialect whose introducer art also uses as a glyph: two codes at least, and
    // three of four introducers codes; or one alone that leads a word ("^AhHello"), where
    // art would not put a glyph.
    const bool lone_code = found.count == 1 && found.glyphs == 0 && found.glued;
    if (dialect.glyph_too && !lone_code && (found.count < 2 || found.count < 3 * found.glyphs))
      continue;
    out.push_back({found.line, found.column, Rule::kForeignCode,
                   rule_message(Rule::kForeignCode,
                                {dialect.name, found.code, dialect.shows, grouped(found.count)})});
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
            [](const Problem& a, const Problem& b) {
              return a.line != b.line ? a.line < b.line : a.column < b.column;
            });
}

// Glyphs of code page 437 that draw frames and blocks: art lines them up across rows.
constexpr bool is_frame_glyph(std::uint8_t byte) {
  return byte >= 0xB0 && byte <= 0xDF;
}

// The text after a code that shows more or fewer columns than its two. Words that just go
// on (a sentence) show as well a column or two further on; text that stands in a column
// of its own (after three blanks or more) or a frame's glyph lines up with the rows above
// and below, and the shift breaks that.
void LineChecker::weigh_shifts(std::string_view bytes) {
  constexpr std::size_t kColumnGap = 3;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == ' ') {
      ++blanks_after_shift_;
      continue;
    }
    if (blanks_after_shift_ >= kColumnGap || is_frame_glyph(byte)) {
      confirm_shifts();
      return;
    }
    blanks_after_shift_ = 0;
  }
}

// A code that shows more or fewer columns than its two moves what follows it on the row;
// that is said once something that stands in its place follows.
void LineChecker::confirm_shifts() {
  for (const PendingShift& shift : pending_)
    add(shift.column, Rule::kMciWidth, codes_.shift_message(shift.ch));
  pending_.clear();
}

// --- Escape sequences ------------------------------------------------------------------

void LineChecker::escape_at(std::size_t column) {
  if (!note_escape_) return;
  note_escape_ = false;
  add(column, Rule::kEscapeGlyph, rule_message(Rule::kEscapeGlyph, {}));
}

std::size_t LineChecker::column_of(const char* p) const {
  if (shown_column_ != 0) return shown_column_;
  return run_column_ + static_cast<std::size_t>(p - run_);
}

void LineChecker::text(std::string_view run) {
  if (feeding_line_end_) return;
  plain_text(run, column_of(run.data()), shown_column_ != 0);
}

void LineChecker::sequence(const AnsiSequence& sequence, const char* end) {
  const std::size_t length = static_cast<std::size_t>(sequence.length);
  const std::size_t column = column_before(end, length);
  escape_at(column);
  switch (AnsiInterpreter::use_of(sequence)) {
    case AnsiUse::kActs:
      if (sequence.final == 'm' && sequence.marker == 0) colours_beyond(sequence, end, column);
      break;
    case AnsiUse::kSwallowed:
      break;
    case AnsiUse::kUnknown: {
      // The sequence's own bytes where they are at hand, else as it was read.
      const bool at_hand = shown_column_ == 0 && static_cast<std::size_t>(end - run_) >= length;
      const std::string text =
          at_hand ? quoted(std::string_view(end - length, length)) : spelt(sequence);
      add(column, Rule::kUnknownEscape, rule_message(Rule::kUnknownEscape, {text}));
      break;
    }
    case AnsiUse::kMalformed:
      add(column, Rule::kBadEscape, rule_message(Rule::kBadEscape, {fault_reason(sequence.fault)}));
      break;
  }
  const AnsiColumnMove move = follower_.follow(sequence);
  using Kind = AnsiColumnMove::Kind;
  if (move.kind == Kind::kTo || move.kind == Kind::kRestore)
    lone_lf_at_ = 0;  // a column set anew: where a LF left the cursor does not matter
  if (move.moves_row) {
    end_segment();
    row_has_glyph_ = true;  // a row reached by a move may hold anything
  } else if (move.kind == Kind::kTo || move.kind == Kind::kRestore) {
    pending_.clear();
  } else if ((move.kind == Kind::kForward || move.kind == Kind::kBack) && !pending_.empty()) {
    confirm_shifts();  // a move by columns lands off by the shift
  }
  if (move.kind != Kind::kStays) extent_ = std::max(extent_, wraps_ * kScreenCols + follower_.x());
}

// A colour of 256 past the sixteen, or of the true colours, which the screen shows as the
// nearest of its sixteen (of its eight backgrounds, without ice colours).
void LineChecker::colours_beyond(const AnsiSequence& sequence, const char* end,
                                 std::size_t column) {
  for (int i = 0; i + 1 < sequence.count; ++i) {
    const int code = sequence.params[static_cast<std::size_t>(i)];
    if (code != 38 && code != 48) continue;
    const int kind = sequence.params[static_cast<std::size_t>(i + 1)];
    const bool beyond = kind == 2 || (kind == 5 && i + 2 < sequence.count &&
                                      sequence.params[static_cast<std::size_t>(i + 2)] >= 16);
    if (!beyond) continue;
    add(column, Rule::kColour256,
        rule_message(Rule::kColour256, {sequence_text(sequence, end),
                                        code == 38 ? "16 colours" : "background colours"}),
        0x1B);
    return;
  }
}

// The sequence's own bytes where they are at hand, else as it was read.
std::string LineChecker::sequence_text(const AnsiSequence& sequence, const char* end) const {
  const std::size_t length = static_cast<std::size_t>(sequence.length);
  const bool at_hand = shown_column_ == 0 && static_cast<std::size_t>(end - run_) >= length;
  return at_hand ? quoted(std::string_view(end - length, length)) : spelt(sequence);
}

// The byte before `p`: where a lone ESC or the start of a cut sequence lies.
std::size_t LineChecker::column_before(const char* p, std::size_t bytes) const {
  if (shown_column_ != 0) return shown_column_;
  const std::size_t column = column_of(p);
  return column > bytes ? column - bytes : 1;
}

void LineChecker::lone_escape(const char* next) {
  const std::size_t column = column_before(next, 1);
  escape_at(column);
  const std::string after =
      feeding_line_end_ ? std::string("the line end") : byte_name(static_cast<std::uint8_t>(*next));
  add(column, Rule::kStrayEscape, rule_message(Rule::kStrayEscape, {after}),
      feeding_line_end_ ? Problem::kNoGlyph : static_cast<std::uint8_t>(*next));
  glyphs(1, column, true);
}

void LineChecker::cut(const char* by, int length) {
  const std::size_t column = column_before(by, static_cast<std::size_t>(length));
  escape_at(column);
  const std::string reason = feeding_line_end_
                                 ? std::string("cut off by the line end")
                                 : "cut off by " + byte_name(static_cast<std::uint8_t>(*by));
  add(column, Rule::kBadEscape, rule_message(Rule::kBadEscape, {reason}));
}

}  // namespace tincta
