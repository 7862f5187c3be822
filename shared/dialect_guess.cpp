#include "shared/dialect_guess.h"

#include <memory>
#include <span>

#include "shared/dialect_codes.h"

namespace tincta {
namespace {

// Codes this board reads as codes of its own tell nothing of another dialect: pipe
// colours up to |22, the heart's Ctrl-C digits (this board's caret codes); nor do
// Avatar's Ctrl-L (a form feed in any text) and Ctrl-Y (any three bytes make one: art
// uses the arrow as a glyph), nor a Ctrl-A before a glyph above 127 (a move) or a
// control code (text for some callers), which art makes with the face.
bool tells_nothing(std::string_view code, CodeKind kind, const DialectCode& meant) {
  switch (kind) {
    case CodeKind::kHeart:
      return meant.action != DialectAction::kUnknown;
    case CodeKind::kClear:
    case CodeKind::kRepeat:
      return true;
    case CodeKind::kPipeCode:
      return meant.action == DialectAction::kColour ||
             (meant.action == DialectAction::kBackground && code[1] == '1');
    case CodeKind::kCtrlA:  // before a glyph above 127 or a control code, the face is art's
      return meant.action == DialectAction::kNothing || static_cast<std::uint8_t>(code[1]) >= 0x80;
    default:
      return meant.action == DialectAction::kNothing;
  }
}

// |20 to |22: backgrounds of this board too, which tell of another dialect only in a file
// that holds codes of its own as well (its |23, say).
bool board_background(std::string_view code, CodeKind kind) {
  return kind == CodeKind::kPipeCode && code.size() == 3 && code[1] == '2' && code[2] >= '0' &&
         code[2] <= '2';
}

// The codes of a dialect that tell of it, and its introducers that start none of its
// codes (art uses ☺ and ▬ as glyphs): a file speaks the dialect where the first are
// many and the others few.
struct Counting {
  Dialect dialect;
  std::size_t known = 0;
  std::size_t unknown = 0;
  std::size_t borrowed = 0;  // of the known, this board's own backgrounds
  std::string_view first{};  // the first code known
  bool several = false;      // and one that differs from it
  void text(std::size_t, std::string_view) {}
  void code(std::size_t, std::string_view code, CodeKind kind) {
    const DialectCode meant = decode_dialect_code(code, kind, dialect);
    if (tells_nothing(code, kind, meant)) return;
    if (meant.action == DialectAction::kUnknown) {
      ++unknown;
      return;
    }
    ++known;
    if (board_background(code, kind)) ++borrowed;
    if (first.empty()) first = code;
    several = several || code != first;
  }
  // A file speaks the dialect where its codes are many, of more than one kind (a word
  // written three times is no dialect), and few are unknown.
  std::size_t count() const {
    if (known == borrowed) return 0;  // this board's codes alone
    return several && known >= kUnknownShare * unknown ? known : 0;
  }
};

}  // namespace

bool tells_of_dialect(std::string_view code, CodeKind kind, const DialectCode& meant) {
  return meant.action != DialectAction::kUnknown && !tells_nothing(code, kind, meant);
}

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

// Art drawn with escape sequences uses ☺ and ▬ as glyphs, before any character: there
// only the codes of a printable introducer tell of a dialect.
constexpr bool glyph_introducers(Dialect dialect) {
  return dialect == Dialect::kCtrlA || dialect == Dialect::kAvatar;
}

namespace {

// The bytes that introduce a code of any other dialect (`glyphs`: of the dialects whose
// introducers are glyphs of art too).
constexpr std::array<bool, 256> introducers(bool glyphs) {
  std::array<bool, 256> is{};
  for (std::size_t d = 1; d < kDialects.size(); ++d) {
    if (!glyphs && glyph_introducers(kDialects[d].id)) continue;
    for (std::size_t b = 0; b < 256; ++b)
      is[b] = is[b] || kDialects[d].codes.starts[b] != CodeKind::kNone;
  }
  return is;
}
constexpr auto kAnyIntroducer = introducers(true);
constexpr auto kPrintableIntroducer = introducers(false);

// What scan_dialect_codes hands a visitor of codes alone, from the places where a byte
// introduces a code of some dialect (`at`, in order): text is passed over once for
// all the dialects.
void count_codes_at(std::string_view text, std::span<const std::size_t> at,
                    const CodeDialect& dialect, Counting& counting) {
  std::size_t next = 0;  // the first byte that no code found so far takes
  for (const std::size_t i : at) {
    if (i < next) continue;
    const CodeKind kind = dialect.starts[static_cast<std::uint8_t>(text[i])];
    if (kind == CodeKind::kNone) continue;
    const std::size_t length = code_scan_detail::dialect_code_length(text, i, kind, dialect, true);
    if (length == 0) continue;
    if (length == code_scan_detail::kCodeCutOff) return;
    counting.code(i, text.substr(i, length), kind);
    next = i + length;
  }
}

}  // namespace

std::array<std::size_t, kDialects.size()> count_dialect_codes(std::string_view text) {
  std::array<std::size_t, kDialects.size()> counts{};
  const bool escapes = text.find("\x1b[") != std::string_view::npos;
  const auto& introducer = escapes ? kPrintableIntroducer : kAnyIntroducer;
  // Every place is written, and only those of an introducer are kept: no branch a byte.
  const auto place = std::make_unique_for_overwrite<std::size_t[]>(text.size() + 1);
  std::size_t places = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    place[places] = i;
    places += introducer[static_cast<std::uint8_t>(text[i])] ? 1 : 0;
  }
  if (places == 0) return counts;
  const std::span<const std::size_t> at(place.get(), places);
  for (std::size_t d = 1; d < kDialects.size(); ++d) {
    if (escapes && glyph_introducers(kDialects[d].id)) continue;
    Counting counting{kDialects[d].id};
    count_codes_at(text, at, kDialects[d].codes, counting);
    counts[d] = counting.count();
  }
  return counts;
}

Dialect dialect_of_codes(std::string_view text) {
  const auto counts = count_dialect_codes(text);
  std::size_t best = 0;
  for (std::size_t d = 1; d < counts.size(); ++d)
    if (counts[d] >= kLeastCodes && counts[d] > counts[best]) best = d;
  return kDialects[best].id;
}

Dialect guess_dialect(const std::optional<Sauce>& sauce, std::string_view file_name,
                      std::string_view head) {
  for (const DialectRow& row : kDialects) {
    if (sauce && row.sauce_file_type != 0 && sauce->data_type == kSauceCharacter &&
        sauce->file_type == row.sauce_file_type)
      return row.id;
  }
  const std::size_t dot = file_name.rfind('.');
  const std::size_t slash = file_name.find_last_of("/\\");
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    for (const DialectRow& row : kDialects)
      if (!row.extension.empty() && same_letters(file_name.substr(dot), row.extension))
        return row.id;
  }
  return dialect_of_codes(head);
}

}  // namespace tincta
