// The MCI table, and the acting on each code the scan finds.
#include "viewer/code_renderer.h"

#include <array>
#include <charconv>
#include <string>
#include <variant>

#include "console/console.h"
#include "shared/colorchng.h"
#include "shared/colour_codes.h"
#include "viewer/date_time.h"
#include "viewer/pauseit.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

// --- MCI codes: '@' and one character ----------------------------------------------------

using V = SubstitutionValues;

enum class Show : std::uint8_t {
  Text,       // the value as stored
  Number,     // decimal; signed or unsigned as the value's type is
  Character,  // the one stored character
  LineEnd,
  ClearWindow,
  Wait,
  Pause,
  PauseOff,
  Nothing,
  Mister,
  Date,
  Time,
  Itself,  // '@' and the code character
};

using ValueRef = std::variant<std::monostate, std::string V::*, std::uint8_t V::*,
                              std::uint16_t V::*, std::int16_t V::*, std::int32_t V::*>;

struct MciRow {
  char code;
  Show show;
  ValueRef value;
  bool in_pause_prompt;
};

constexpr MciRow Text(char code, std::string V::*value) {
  return {code, Show::Text, value, true};
}
template <typename T>
constexpr MciRow Number(char code, T V::*value, bool in_pause_prompt = true) {
  return {code, Show::Number, value, in_pause_prompt};
}
constexpr MciRow Act(char code, Show show, bool in_pause_prompt = true) {
  return {code, show, std::monostate{}, in_pause_prompt};
}

constexpr std::array<MciRow, 70> kMciRows{{
    Text('A', &V::MHANDLE),
    Text('B', &V::MREALNAME),
    Text('C', &V::MFNAME),
    Text('D', &V::MLNAME),
    Text('E', &V::MPHONE),
    Text('F', &V::MSTREETAD),
    Text('G', &V::MCITYSTAT),
    Text('H', &V::MZIPCODE),
    Number('I', &V::MSL),
    Number('J', &V::MDSL),
    Text('K', &V::MLASTON),
    Number('L', &V::MLOGGEDON),
    Act('M', Show::LineEnd),
    Number('N', &V::MDOWNLOADS),
    Number('O', &V::MUPLOADS),
    Number('P', &V::MDK),
    Number('Q', &V::MUK),
    Number('R', &V::MMSGPOST),
    Number('S', &V::MDLTODAY),
    Number('T', &V::MDLKTODAY),
    Number('U', &V::MFILEPOINTS),
    Number('V', &V::MTLTODAY),
    Text('W', &V::MMSGBASNAME),
    Number('X', &V::MMSGBASENUM),
    Text('Y', &V::MFILNAME),
    Number('Z', &V::MFILNUM),
    Number('0', &V::MNODENUM),
    {'1', Show::Character, &V::MCONFTAG, true},
    Text('2', &V::MCONFNAM),
    Number('3', &V::MFREEK),
    Number('4', &V::MMSGNUM),
    Number('5', &V::MHIMSG),
    Number('6', &V::MMAXLINES),
    Act('7', Show::ClearWindow),
    Act('8', Show::Wait),
    Act('9', Show::Pause, false),
    Act('#', Show::PauseOff),
    Act('!', Show::Nothing),
    Number('~', &V::MSYSCALNUM),
    Act('&', Show::Mister),
    Act('a', Show::Date),
    Act('b', Show::Time),
    Text('c', &V::MBBSNAME),
    Text('d', &V::MBBSPHONE),
    Text('e', &V::MSYSOPNAME),
    Number('f', &V::MPCR),
    Number('g', &V::MBALANCE),
    Text('h', &V::MBAUDRATE),
    Number('i', &V::MTIMELEFT),
    Number('j', &V::MDLONEDAY),
    Number('k', &V::MDLKONEDAY),
    Number('l', &V::MCREDITS),
    Number('m', &V::MDEBITS),
    Number('n', &V::MDAYSEXP),
    Number('o', &V::MMSGLEFT, false),
    Act('p', Show::Itself, false),
    Act('q', Show::Itself, false),
    Act('r', Show::Itself, false),
    Act('s', Show::Itself, false),
    Act('t', Show::Itself, false),
    Act('u', Show::Itself, false),
    Act('v', Show::Itself, false),
    Act('w', Show::Itself, false),
    Act('x', Show::Itself, false),
    Act('y', Show::Itself, false),
    Act('z', Show::Itself, false),
}};

constexpr auto kMciIndex = [] {
  std::array<std::int8_t, 256> index{};
  index.fill(-1);
  for (std::size_t r = 0; r < kMciRows.size(); ++r)
    index[static_cast<std::uint8_t>(kMciRows[r].code)] = static_cast<std::int8_t>(r);
  return index;
}();

constexpr int kWaitMs = 500;
constexpr std::string_view kMister = "Mr.";

// Output that nobody watches as it comes (a stream, a picture) neither waits nor pauses.
bool watched(const ViewerState& state, const Console&) {
  return tincta::watched(state.output);
}

// Hands `out` the text a value shows, as one string_view.
template <class Out>
void show_value(const ViewerState& state, const MciRow& row, Out&& out) {
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (std::is_same_v<M, std::monostate>) {
          return;
        } else {
          const auto& value = state.values.*member;
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) {
            out(std::string_view(value));
          } else if (row.show == Show::Character) {
            const char c = static_cast<char>(value);
            out(std::string_view(&c, 1));
          } else {
            char buf[16];
            const auto result = std::to_chars(buf, buf + sizeof buf, value);
            out(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
          }
        }
      },
      row.value);
}

const MciRow* find_mci(std::uint8_t ch, const CodeDialect& dialect) {
  const int r = kMciIndex[ch];
  if (r < 0) return nullptr;
  const MciRow& row = kMciRows[static_cast<std::size_t>(r)];
  if (dialect.pause_prompt && !row.in_pause_prompt) return nullptr;
  return &row;
}

// Hands `out` what a code that shows text shows, as one string_view; false for one
// that acts instead.
template <class Out>
bool show_text(const ViewerState& state, const MciRow& row, std::uint8_t ch, Out&& out) {
  switch (row.show) {
    case Show::Text:
    case Show::Number:
    case Show::Character:
      show_value(state, row, out);
      return true;
    case Show::Mister:
      out(kMister);
      return true;
    case Show::Itself: {
      const char both[2] = {'@', static_cast<char>(ch)};
      out(std::string_view(both, 2));
      return true;
    }
    case Show::Date:
      out(format_date(state.dos.GetDate()));
      return true;
    case Show::Time:
      out(format_time(state.dos.GetTime()));
      return true;
    case Show::LineEnd:
    case Show::ClearWindow:
    case Show::Wait:
    case Show::Pause:
    case Show::PauseOff:
    case Show::Nothing:
      break;
  }
  return false;
}

void apply_mci(ViewerState& state, Console& console, std::uint8_t ch, const CodeDialect& dialect) {
  const MciRow* found = find_mci(ch, dialect);
  if (found == nullptr) return;
  const MciRow& row = *found;
  if (show_text(state, row, ch, [&](std::string_view text) { console.write(text); })) return;
  switch (row.show) {
    case Show::LineEnd:
      console.write_line_end();
      break;
    case Show::ClearWindow:
      console.ClrScr();  // nothing on a plain stream, which keeps no screen
      break;
    case Show::Wait:
      if (watched(state, console)) console.Delay(kWaitMs);
      break;
    case Show::Pause:
      if (watched(state, console)) PAUSEIT(state, console);
      break;
    case Show::PauseOff:
      state.values.MPAUSEOFF = true;
      break;
    default:  // the codes that show text, written above
      break;
  }
}

// What each kind of row is to a reader of the table.
constexpr MciEffect effect_of(Show show) {
  switch (show) {
    case Show::Text:
    case Show::Number:
    case Show::Character:
    case Show::Mister:
    case Show::Itself:
      return MciEffect::kShows;
    case Show::Date:
      return MciEffect::kDate;
    case Show::Time:
      return MciEffect::kTime;
    case Show::LineEnd:
      return MciEffect::kLineEnd;
    case Show::ClearWindow:
      return MciEffect::kClearWindow;
    case Show::Wait:
      return MciEffect::kWait;
    case Show::Pause:
      return MciEffect::kPause;
    case Show::PauseOff:
      return MciEffect::kPauseOff;
    case Show::Nothing:
      break;
  }
  return MciEffect::kNothing;
}

// Acts on each code the scan finds.
struct Rendering {
  ViewerState& state;
  Console& console;
  const CodeDialect& dialect;

  void text(std::size_t, std::string_view run) { console.write(run); }
  void pipe(std::size_t, int nn) {
    if (nn >= 0) apply_pipe(console, nn, dialect);
  }
  void stray_pipe(std::size_t) {}
  void caret(std::size_t, std::uint8_t ch) { apply_caret(console, ch, dialect); }
  void mci(std::size_t, std::uint8_t ch) { apply_mci(state, console, ch, dialect); }
  void cut_by_escape(std::size_t, std::size_t) {}
};

}  // namespace

std::size_t render_codes(ViewerState& state, Console& console, std::string_view codes,
                         const CodeDialect& dialect) {
  Rendering rendering{state, console, dialect};
  return scan_codes(codes, dialect, rendering);
}

MciEffect mci_effect(std::uint8_t ch, const CodeDialect& dialect) {
  const MciRow* row = find_mci(ch, dialect);
  return row == nullptr ? MciEffect::kNone : effect_of(row->show);
}

std::string mci_text(const ViewerState& state, std::uint8_t ch, const CodeDialect& dialect) {
  std::string text;
  if (const MciRow* row = find_mci(ch, dialect))
    show_text(state, *row, ch, [&](std::string_view shown) { text = shown; });
  return text;
}

}  // namespace tincta
