// The pipe, caret and MCI tables, and the scan that finds the codes.
#include "viewer/code_renderer.h"

#include <array>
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

// Output that nobody watches as it comes (a stream, a picture) neither waits nor pauses.
bool watched(const ViewerState& state, const Console& console) {
  return !console.is_stream() && !state.picture;
}

void write_value(const ViewerState& state, Console& console, const MciRow& row) {
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (std::is_same_v<M, std::monostate>) {
          return;
        } else {
          const auto& value = state.values.*member;
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>)
            console.write(value);
          else if (row.show == Show::Character)
            console.write(static_cast<char>(value));
          else
            console.write_number(value);
        }
      },
      row.value);
}

void apply_mci(ViewerState& state, Console& console, std::uint8_t ch, const Dialect& dialect) {
  const int r = kMciIndex[ch];
  if (r < 0) return;
  const MciRow& row = kMciRows[static_cast<std::size_t>(r)];
  if (dialect.pause_prompt && !row.in_pause_prompt) return;
  switch (row.show) {
    case Show::Text:
    case Show::Number:
    case Show::Character:
      write_value(state, console, row);
      break;
    case Show::LineEnd:
      console.write_line_end();
      break;
    case Show::ClearWindow:
      if (!console.is_stream()) console.ClrScr();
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
    case Show::Nothing:
      break;
    case Show::Mister:
      console.write("Mr.");
      break;
    case Show::Date:
      console.write(format_date(state.dos.GetDate()));
      break;
    case Show::Time:
      console.write(format_time(state.dos.GetTime()));
      break;
    case Show::Itself: {
      const char both[2] = {'@', static_cast<char>(ch)};
      console.write(std::string_view(both, 2));
      break;
    }
  }
}

// --- The scan ------------------------------------------------------------------------

constexpr auto kIntroducer = [] {
  std::array<bool, 256> is{};
  is['|'] = is['^'] = is[3] = is['@'] = true;
  return is;
}();

constexpr char kEsc = '\x1b';

// The position of the next introducer at or after i, or the string's length.
std::size_t next_introducer(std::string_view codes, std::size_t i) {
  const std::size_t n = codes.size();
  while (i < n && !kIntroducer[static_cast<std::uint8_t>(codes[i])]) ++i;
  return i;
}

constexpr bool is_pipe_tens(char c) {
  return c >= '0' && c <= '2';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::size_t render_codes(ViewerState& state, Console& console, std::string_view codes,
                         const Dialect& dialect) {
  const std::size_t n = codes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t end = next_introducer(codes, i);
    if (end > i) {
      console.write(std::string_view(codes.data() + i, end - i));
      i = end;
      if (i == n) return n;
    }
    // An introducer with nothing after it is a code cut off by the end.
    if (i + 1 >= n) return i;
    const char introducer = codes[i];
    const char d = codes[i + 1];
    // With escape sequences acting, a code never takes the ESC of one: it is cut off there.
    if (state.ansi && d == kEsc) {
      ++i;
      continue;
    }
    if (introducer == '|') {
      if (!is_pipe_tens(d)) {
        i += 2;
        continue;
      }
      if (i + 2 >= n) return i;
      const char e = codes[i + 2];
      if (state.ansi && e == kEsc) {
        i += 2;
        continue;
      }
      if (is_digit(e)) apply_pipe(console, (d - '0') * 10 + (e - '0'), dialect.background_base);
      i += 3;
    } else if (introducer == '@') {
      apply_mci(state, console, static_cast<std::uint8_t>(d), dialect);
      i += 2;
    } else {
      apply_caret(console, static_cast<std::uint8_t>(d), true);
      i += 2;
    }
  }
  return n;
}

}  // namespace tincta
