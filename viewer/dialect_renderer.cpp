#include "viewer/dialect_renderer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/console.h"
#include "viewer/date_time.h"
#include "viewer/pacing.h"
#include "viewer/pauseit.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;

std::string number(long long n) {
  return std::to_string(n);
}

// A value in its code's field, if it has one: cut to the width, or padded on the side
// away from the one it keeps to.
std::string in_field(std::string text, const DialectCode& code) {
  const auto width = static_cast<std::size_t>(code.c);
  if (width == 0) return text;
  if (text.size() >= width) return text.substr(0, width);
  const std::size_t pad = width - text.size();
  const std::size_t before = code.d == 'R' ? pad : code.d == 'C' ? pad / 2 : 0;
  return std::string(before, ' ') + text + std::string(pad - before, ' ');
}

// A rectangle of the window, window-relative from 1.
struct Area {
  int left, top, right, bottom;
};

class Acting {
 public:
  Acting(ViewerState& state, Console& console, const std::function<void()>& line_end)
      : state_(state),
        console_(console),
        line_end_(line_end),
        binary_(dialect_row(state.dialect).binary) {}

  void text(std::size_t, std::string_view run) {
    if (!binary_) return write(run);
    DialectRun& run_state = state_.dialect_run;
    std::size_t from = 0;
    for (std::size_t i = 0; i < run.size() && !run_state.ended; ++i) {
      const char c = run[i];
      if (run_state.pending_cr && c == kLf) {
        // CR LF: the line's end.
        run_state.pending_cr = false;
        from = i + 1;
        if (line_end_) line_end_();
        continue;
      }
      if (c != kCr && c != kCtrlZ) {
        settle_cr();
        continue;
      }
      write(run.substr(from, i - from));
      from = i + 1;
      settle_cr();
      if (c == kCtrlZ)
        run_state.ended = true;
      else
        run_state.pending_cr = true;
    }
    write(run.substr(std::min(from, run.size())));
  }

  void code(std::size_t, std::string_view bytes, CodeKind kind) {
    DialectRun& run = state_.dialect_run;
    if (run.ended) return;
    settle_cr();
    const DialectCode code = decode_dialect_code(bytes, kind, state_.dialect);
    if (ends_insert_mode(code.action)) run.insert = false;
    if (code.action == DialectAction::kUnknown && unknown_shows_text(kind)) return write(bytes);
    pass_on_line(console_, bytes.size());
    apply(code);
  }

 private:
  // Output of the file's own characters: pushed in at the cursor in insert mode.
  void write(std::string_view run) {
    if (state_.dialect_run.ended || run.empty()) return;
    if (!state_.dialect_run.insert) return console_.write(run);
    for (const char c : run) {
      console_.insert_chars(1);
      console_.write(c);
    }
  }

  // A CR not followed by a LF returns the carriage, as an ANSI driver has it.
  void settle_cr() {
    if (!std::exchange(state_.dialect_run.pending_cr, false)) return;
    console_.write(kCr);
  }

  void set_attr(int attr) { console_.SetTextAttr(static_cast<std::uint8_t>(attr)); }
  int attr() const { return console_.TextAttr(); }
  int width() const { return console_.WindMax().x - console_.WindMin().x + 1; }
  int height() const { return console_.WindMax().y - console_.WindMin().y + 1; }
  void go(int x, int y) { console_.GotoXY(std::clamp(x, 1, width()), std::clamp(y, 1, height())); }

  // Runs `work` with the window narrowed to `area` (window-relative), then puts the
  // window and the cursor back.
  template <class Work>
  void within(Area area, Work&& work) {
    const Point low = console_.WindMin();
    const Point high = console_.WindMax();
    const int x = console_.WhereX();
    const int y = console_.WhereY();
    area.right = std::min(area.right, width());
    area.bottom = std::min(area.bottom, height());
    if (area.left >= 1 && area.top >= 1 && area.left <= area.right && area.top <= area.bottom) {
      console_.Window(low.x + area.left, low.y + area.top, low.x + area.right, low.y + area.bottom);
      work(area.right - area.left + 1, area.bottom - area.top + 1);
      console_.Window(low.x + 1, low.y + 1, high.x + 1, high.y + 1);
    }
    console_.GotoXY(x, y);
  }

  void scroll(const DialectCode& code, bool up) {
    within({code.c, code.b, code.e, code.d}, [&](int, int rows) {
      if (code.a == 0 || code.a >= rows) return console_.ClrScr();
      console_.GotoXY(1, 1);
      if (!up) return console_.insert_lines(code.a);
      console_.delete_lines(code.a);
    });
  }

  void fill(const DialectCode& code, char ch) {
    set_attr(code.a);
    const int x = console_.WhereX();
    const int y = console_.WhereY();
    within({x, y, x + code.c - 1, y + code.b - 1}, [&](int cols, int rows) {
      if (ch == ' ') return console_.ClrScr();
      const bool wrap = console_.wrap();
      console_.set_wrap(false);
      for (int row = 1; row <= rows; ++row) {
        console_.GotoXY(1, row);
        console_.write(std::string(static_cast<std::size_t>(cols), ch));
      }
      console_.set_wrap(wrap);
    });
  }

  void apply(const DialectCode& code) {
    using A = DialectAction;
    const int x = console_.WhereX();
    const int y = console_.WhereY();
    switch (code.action) {
      case A::kUnknown:
      case A::kNothing:
        break;
      case A::kSetAttr:
        set_attr(code.a);
        break;
      case A::kForeground:
        set_attr((attr() & 0xF8) | code.a);
        break;
      case A::kColour:
        set_attr((attr() & 0xF0) | code.a);
        break;
      case A::kBackground:
        set_attr((attr() & 0x8F) | (code.a << 4));
        break;
      case A::kBackgroundBlink:
        set_attr((attr() & 0x0F) | (code.a << 4) | 0x80);
        break;
      case A::kBright:
        set_attr(attr() | 0x08);
        break;
      case A::kBlink:
        set_attr(attr() | 0x80);
        break;
      case A::kNormal:
        if (code.a == 0 || (attr() & code.a) != 0) set_attr(7);
        break;
      case A::kClearScreen:
        if (code.a >= 0) set_attr(code.a);
        console_.ClrScr();
        break;
      case A::kClearEol:
        console_.ClrEol();
        break;
      case A::kClearEos:
        console_.clear_to_window_end();
        break;
      case A::kHome:
        go(1, 1);
        break;
      case A::kUp:
        go(x, y - code.a);
        break;
      case A::kDown:
        go(x, y + code.a);
        break;
      case A::kLeft:
        go(x - code.a, y);
        break;
      case A::kRight:
        go(x + code.a, y);
        break;
      case A::kGoto:
        go(code.b, code.a);
        break;
      case A::kColumn:
        go(code.a, y);
        break;
      case A::kRow:
        go(x, code.a);
        break;
      case A::kCarriageReturn:
        console_.write(kCr);
        break;
      case A::kLineFeed:
        console_.write(kLf);
        break;
      case A::kLineBreak:
        console_.write_line_end();
        break;
      case A::kPause:
        if (watched(state_.output)) PAUSEIT(state_, console_);
        break;
      case A::kPauseReset:
        state_.PCOUNT = 0;
        break;
      case A::kPagingOff:
        state_.values.MPAUSEOFF = true;
        break;
      case A::kPagingOn:
        state_.values.MPAUSEOFF = !watched(state_.output);
        break;
      case A::kDelay:
        if (watched(state_.output) || console_.pace() != nullptr) console_.Delay(code.a);
        break;
      case A::kBell:
        console_.write('\a');
        break;
      case A::kValue:
        write(in_field(dialect_value_text(state_, code.value), code));
        break;
      case A::kGlyph:
        write(std::string(1, static_cast<char>(code.a)));
        break;
      case A::kRepeat:
        write(std::string(static_cast<std::size_t>(code.b), static_cast<char>(code.a)));
        break;
      case A::kRepeatPattern:
        for (int i = 0; i < code.b; ++i) write(code.text);
        break;
      case A::kInsertMode:
        state_.dialect_run.insert = true;
        break;
      case A::kDeleteChar:
        console_.delete_chars(1);
        break;
      case A::kScrollUp:
        scroll(code, true);
        break;
      case A::kScrollDown:
        scroll(code, false);
        break;
      case A::kClearArea:
        fill(code, ' ');
        break;
      case A::kFillArea:
        fill(code, static_cast<char>(code.d));
        break;
      case A::kEndOfText:
        state_.dialect_run.ended = true;
        break;
    }
  }

  ViewerState& state_;
  Console& console_;
  const std::function<void()>& line_end_;
  bool binary_;
};

}  // namespace

std::size_t render_dialect_piece(ViewerState& state, Console& console, std::string_view piece,
                                 bool last, const std::function<void()>& line_end) {
  Acting acting(state, console, line_end);
  return scan_dialect_codes(piece, viewed_line(state.dialect, state.ansi), acting, last);
}

std::string dialect_value_text(const ViewerState& state, SampleValue value) {
  const SubstitutionValues& v = state.values;
  switch (value) {
    case SampleValue::kNone:
      return {};
    case SampleValue::kCallerName:
      return v.MHANDLE;
    case SampleValue::kRealName:
      return v.MREALNAME;
    case SampleValue::kFirstName:
      return v.MFNAME;
    case SampleValue::kCity:
      return v.MCITYSTAT;
    case SampleValue::kPhone:
      return v.MPHONE;
    case SampleValue::kBoardName:
      return v.MBBSNAME;
    case SampleValue::kBoardPhone:
      return v.MBBSPHONE;
    case SampleValue::kSysop:
      return v.MSYSOPNAME;
    case SampleValue::kDate:
      return format_date(state.dos.GetDate());
    case SampleValue::kTime:
      return format_time(state.dos.GetTime());
    case SampleValue::kSystemCalls:
      return number(v.MSYSCALNUM);
    case SampleValue::kCallerCalls:
      return number(v.MLOGGEDON);
    case SampleValue::kNode:
      return number(v.MNODENUM);
    case SampleValue::kSecurity:
      return number(v.MSL);
    case SampleValue::kTimeLeft:
      return number(v.MTIMELEFT);
    case SampleValue::kBaudRate:
      return v.MBAUDRATE;
  }
  return {};
}

}  // namespace tincta
