#include "console/vt/key_decoder.h"

#include <array>
#include <vector>

#include "console/cp437.h"

namespace tincta {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Modifier bits as xterm encodes them in a parameter m (bits = m - 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;  // taken as Alt

// The keys that have no character, with their PC scan codes per modifier (INT 16h with
// an enhanced keyboard). A PC gives Alt precedence over Ctrl, and Ctrl over Shift.
// clang-format off
enum Ext : std::uint8_t {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kKeypad5,
};
// clang-format on

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes kScanCodes[] = {
    /* Up */ {72, 72, 141, 152},      /* Down */ {80, 80, 145, 160},
    /* Right */ {77, 77, 116, 157},   /* Left */ {75, 75, 115, 155},
    /* Home */ {71, 71, 119, 151},    /* End */ {79, 79, 117, 159},
    /* PgUp */ {73, 73, 132, 153},    /* PgDn */ {81, 81, 118, 161},
    /* Ins */ {82, 82, 146, 162},     /* Del */ {83, 83, 147, 163},
    /* F1 */ {59, 84, 94, 104},       /* F2 */ {60, 85, 95, 105},
    /* F3 */ {61, 86, 96, 106},       /* F4 */ {62, 87, 97, 107},
    /* F5 */ {63, 88, 98, 108},       /* F6 */ {64, 89, 99, 109},
    /* F7 */ {65, 90, 100, 110},      /* F8 */ {66, 91, 101, 111},
    /* F9 */ {67, 92, 102, 112},      /* F10 */ {68, 93, 103, 113},
    /* F11 */ {133, 135, 137, 139},   /* F12 */ {134, 136, 138, 140},
    /* Keypad 5 */ {76, 76, 143, 76},
};

struct FinalKey {
  char final;
  Ext key;
};

// CSI 1;m X and SS3 X (xterm, tmux, the Linux console; E and G are the keypad's 5).
constexpr FinalKey kFinalKeys[] = {
    {'A', kUp},      {'B', kDown},    {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'E', kKeypad5}, {'G', kKeypad5}, {'P', kF1},    {'Q', kF2},   {'R', kF3},   {'S', kF4},
};

struct TildeKey {
  int number;
  Ext key;
  int implied;  // modifiers the number itself stands for
};

// CSI n;m ~ (VT220 style; 7 and 8 are rxvt's Home and End; 11-15 old xterm's F1-F5;
// 25-34 the Linux console's Shift+F3..F10).
constexpr TildeKey kTildeKeys[] = {
    {1, kHome, 0},     {2, kIns, 0},      {3, kDel, 0},       {4, kEnd, 0},      {5, kPgUp, 0},
    {6, kPgDn, 0},     {7, kHome, 0},     {8, kEnd, 0},       {11, kF1, 0},      {12, kF2, 0},
    {13, kF3, 0},      {14, kF4, 0},      {15, kF5, 0},       {17, kF6, 0},      {18, kF7, 0},
    {19, kF8, 0},      {20, kF9, 0},      {21, kF10, 0},      {23, kF11, 0},     {24, kF12, 0},
    {25, kF3, kShift}, {26, kF4, kShift}, {28, kF5, kShift},  {29, kF6, kShift}, {31, kF7, kShift},
    {32, kF8, kShift}, {33, kF9, kShift}, {34, kF10, kShift},
};

// ESC [ [ A..E: the Linux console's F1-F5.
constexpr Ext kLinuxFKeys[] = {kF1, kF2, kF3, kF4, kF5};

struct AltKey {
  char ch;
  std::uint8_t scan;
};

// Alt with a letter (either case), a digit, '-' or '='.
constexpr AltKey kAltKeys[] = {
    {'q', 16},  {'w', 17},  {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},  {'u', 22},  {'i', 23},
    {'o', 24},  {'p', 25},  {'a', 30},  {'s', 31},  {'d', 32},  {'f', 33},  {'g', 34},  {'h', 35},
    {'j', 36},  {'k', 37},  {'l', 38},  {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},
    {'n', 49},  {'m', 50},  {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125},
    {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
};

// ESC followed by a control key: Alt+Enter, Alt+Tab, Alt+Backspace.
constexpr AltKey kAltControls[] = {{'\r', 28}, {'\t', 165}, {'\x7f', 14}};

struct OtherKey {
  int code;                     // the key's character, as CSI-u and modifyOtherKeys name it
  int plain, shift, ctrl, alt;  // a DOS code, or -scan for 0 then the scan code
};

// Keys whose modified forms only CSI-u terminals tell apart.
constexpr OtherKey kOtherKeys[] = {
    {9, 9, -15, -148, -165},  // Tab
    {13, 13, 13, 10, -28},    // Enter
    {27, 27, 27, 27, -1},     // Escape
    {127, 8, 8, 127, -14},    // Backspace
    {8, 8, 8, 127, -14},      //
};

template <class Row, std::size_t N, class Key>
const Row* Find(const Row (&rows)[N], Key key, Key Row::*field) {
  for (const Row& row : rows) {
    if (row.*field == key) return &row;
  }
  return nullptr;
}

std::uint8_t scan_for(Ext key, int mods) {
  const ScanCodes& s = kScanCodes[key];
  if (mods & (kAlt | kMeta)) return s.alt;
  if (mods & kCtrl) return s.ctrl;
  if (mods & kShift) return s.shift;
  return s.plain;
}

// Modifier bits from a parameter (1 or absent: none).
int mods_from(int param) {
  return param > 1 ? param - 1 : 0;
}

// The numeric parameters of a CSI sequence: empty fields are -1; nullopt when the
// parameters are not plain numbers (private markers, sub-parameters, intermediates).
std::optional<std::vector<int>> Params(std::string_view text) {
  std::vector<int> params;
  int value = -1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) return std::nullopt;
    } else if (c == ';') {
      params.push_back(value);
      value = -1;
    } else {
      return std::nullopt;
    }
  }
  params.push_back(value);
  return params;
}

bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// What follows ESC to open a control string: OSC, DCS, SOS, PM, APC.
bool opens_string(std::uint8_t b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

// The modifier parameters of xterm's keys: 2 (Shift) to 16 (Meta+Ctrl+Alt+Shift).
bool is_modifier_param(int param) {
  return param >= 2 && param <= 16;
}

}  // namespace

void KeyDecoder::add(std::string_view bytes, std::int64_t now_ms) {
  for (const char c : bytes) add(static_cast<std::uint8_t>(c), now_ms);
}

void KeyDecoder::add(std::uint8_t byte, std::int64_t now_ms) {
  if (const auto due = deadline(); due && now_ms >= *due) timeout(now_ms);
  last_ms_ = now_ms;
  // PARMRK: 0xFF 0xFF is a literal 0xFF, 0xFF 0x00 0x00 a BREAK, 0xFF 0x00 x a byte x
  // received with an error.
  if (mark_ == 1) {
    mark_ = 0;
    if (byte == 0x00) {
      mark_ = 2;
      return;
    }
    unmark(byte);
    return;
  }
  if (mark_ == 2) {
    mark_ = 0;
    if (byte == 0x00) {
      ctrl_break();
      return;
    }
    unmark(byte);
    return;
  }
  if (byte == 0xFF) {
    mark_ = 1;
    return;
  }
  unmark(byte);
}

void KeyDecoder::unmark(std::uint8_t byte) {
  if (in_string_) {
    feed_string(byte);
    return;
  }
  if (pending_.empty()) {
    if (byte == kEsc) {
      pending_.push_back(static_cast<char>(byte));
    } else if (byte >= 0x80 && key_bytes_) {
      if (const auto code = (*key_bytes_)[byte]) push_code(*code);
    } else if (byte >= 0x80) {
      feed_utf8(byte);
    } else {
      plain(byte);
    }
    return;
  }
  if (static_cast<std::uint8_t>(pending_[0]) == kEsc) {
    feed_escape(byte);
  } else {
    feed_utf8(byte);
  }
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty() && mark_ == 0) return std::nullopt;
  return last_ms_ + kEscapeTimeoutMs;
}

void KeyDecoder::timeout(std::int64_t now_ms) {
  const auto due = deadline();
  if (!due || now_ms < *due) return;
  mark_ = 0;
  if (in_string_) {
    if (string_length_ == 0) {
      settle_string_start();
    } else {
      end_string();  // a string cut off: dropped
    }
    return;
  }
  std::string held;
  held.swap(pending_);
  const std::string_view settled = held;
  if (settled == "\x1b") {
    push_code(27);
  } else if (settled == "\x1b\x1b") {
    push_scan(1);  // Alt+Escape
  } else if (settled == "\x1bO" || settled == "\x1b\x1bO") {
    push_scan(24);  // Alt+O, not the start of an SS3 key after all
  }
}

void KeyDecoder::feed_utf8(std::uint8_t byte) {
  if (pending_.empty()) {
    if (byte >= 0xC2 && byte <= 0xDF) {
      utf8_needed_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      utf8_needed_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      utf8_needed_ = 3;
    } else {
      return;  // a stray continuation byte or no UTF-8 at all
    }
    pending_.push_back(static_cast<char>(byte));
    return;
  }
  if (byte < 0x80 || byte > 0xBF) {
    pending_.clear();  // an incomplete character is dropped
    unmark(byte);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() < utf8_needed_ + 1) return;
  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  char32_t cp = lead & (utf8_needed_ == 1 ? 0x1F : utf8_needed_ == 2 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < pending_.size(); ++i) {
    cp = (cp << 6) | (static_cast<std::uint8_t>(pending_[i]) & 0x3F);
  }
  pending_.clear();
  // An overlong form (E0 80 80 for U+0000), a surrogate or a value past U+10FFFF is no
  // character: dropped, so that no byte sequence can stand for a control key.
  constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[utf8_needed_] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return;
  if (const auto code = unicode_to_cp437(cp)) push_code(*code);
}

void KeyDecoder::feed_escape(std::uint8_t byte) {
  if (pending_ == "\x1b\x1b" && byte == kEsc) {
    push_scan(1);  // Alt+Escape, and a new ESC begins
    pending_ = "\x1b";
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  const bool alt = pending_[1] == '\x1b';
  // The sequence without an Alt prefix: ESC, its introducer, the rest.
  const std::string_view seq = std::string_view(pending_).substr(alt ? 1 : 0);
  if (seq.size() == 1) return;  // ESC ESC: Alt+something, or Alt+Escape at the timeout
  const auto introducer = static_cast<std::uint8_t>(seq[1]);

  if (!alt && seq.size() == 2 && opens_string(introducer)) {
    in_string_ = true;
    string_length_ = 0;
    string_escape_ = false;
  } else if (introducer == '[') {
    if (seq.size() > 2) feed_csi(seq, byte, alt);
  } else if (introducer == 'O') {
    if (seq.size() > 2) feed_ss3(seq, byte, alt);
  } else {
    pending_.clear();
    finish_alt(introducer, alt);
  }
}

// Gives up on the sequence being read; a byte that cannot belong to it (a control or
// non-ASCII byte) is read on its own.
void KeyDecoder::abandon(std::uint8_t byte) {
  pending_.clear();
  if (byte < 0x20 || byte >= 0x80) unmark(byte);
}

// ESC [ and at least one byte more (`seq` without the Alt prefix; `byte` its last).
void KeyDecoder::feed_csi(std::string_view seq, std::uint8_t byte, bool alt) {
  if (seq[2] == 'M') {  // an old-form mouse report: CSI M and three bytes of any value
    if (seq.size() == 6) pending_.clear();
    return;
  }
  if (seq[2] == '[') {  // the Linux console's F1-F5
    if (seq.size() == 3) return;
    pending_.clear();
    if (byte >= 'A' && byte <= 'E') push_scan(scan_for(kLinuxFKeys[byte - 'A'], alt ? kAlt : 0));
    return;
  }
  if (is_final(byte)) {
    const std::string body(seq.substr(2));
    pending_.clear();
    finish_csi(body, alt);
  } else if (byte < 0x20 || byte >= 0x80 || seq.size() > kMaxSequenceLength) {
    abandon(byte);
  }
}

// ESC O and at least one byte more: up to two digits of modifiers, then the final.
void KeyDecoder::feed_ss3(std::string_view seq, std::uint8_t byte, bool alt) {
  if (byte >= '0' && byte <= '9' && seq.size() < 5) return;
  if (is_final(byte)) {
    const std::string body(seq.substr(2));
    pending_.clear();
    finish_ss3(body, alt);
  } else {
    abandon(byte);
  }
}

// ESC and a byte that starts no sequence: Alt with that key.
void KeyDecoder::finish_alt(std::uint8_t key, bool alt) {
  if (const AltKey* found = Find(kAltControls, static_cast<char>(key), &AltKey::ch)) {
    push_scan(found->scan);
  } else if (key < 0x20) {
    // Escape typed just before another control key.
    if (alt) {
      push_scan(1);
    } else {
      push_code(27);
    }
    unmark(key);
  } else if (key < 0x80) {
    finish_alt_char(key);
  }
  // ESC before a non-ASCII byte (Alt with a character a PC has no code for) is dropped
  // whole: the character's remaining bytes are stray and dropped as well.
}

void KeyDecoder::feed_string(std::uint8_t byte) {
  if (string_escape_) {
    end_string();
    if (byte == '\\') return;  // ST: the string is complete
    // ESC and this byte start a new sequence; the string was cut off.
    pending_.push_back(static_cast<char>(kEsc));
    feed_escape(byte);
    return;
  }
  if (byte == 0x07) {  // BEL ends a string as ST does
    end_string();
    return;
  }
  const bool empty = string_length_ == 0;
  if (byte == kEsc) {
    if (empty) {
      // No reply is empty: the string's start was an Alt key, and a new ESC begins.
      settle_string_start();
      pending_.push_back(static_cast<char>(kEsc));
    } else {
      string_escape_ = true;
    }
    return;
  }
  if (byte < 0x20 || byte == 0x7F || string_length_ == kMaxStringLength) {
    // A control key, or more than a reply holds: this byte and what follows are typed.
    if (empty) {
      settle_string_start();
    } else {
      end_string();
    }
    unmark(byte);
    return;
  }
  ++string_length_;
}

void KeyDecoder::end_string() {
  in_string_ = false;
  string_length_ = 0;
  string_escape_ = false;
  pending_.clear();
}

void KeyDecoder::settle_string_start() {
  const auto introducer = static_cast<std::uint8_t>(pending_.back());
  end_string();
  finish_alt_char(introducer);
}

void KeyDecoder::finish_alt_char(std::uint8_t ch) {
  const char lower =
      (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : static_cast<char>(ch);
  if (const AltKey* key = Find(kAltKeys, lower, &AltKey::ch)) push_scan(key->scan);
}

void KeyDecoder::finish_csi(std::string_view body, bool alt) {
  const char final = body.back();
  const auto params = Params(body.substr(0, body.size() - 1));
  if (!params) return;
  const std::vector<int>& p = *params;
  const int first = p[0];
  const int mods = (p.size() >= 2 ? mods_from(p[1]) : 0) | (alt ? kAlt : 0);

  if (final == 'R' && expect_report_ && p.size() == 2 && p[0] >= 1 && p[1] >= 1) {
    report_ = Point{p[1] - 1, p[0] - 1};
    expect_report_ = false;
    return;
  }
  if (final == '~') {
    if (first == 27 && p.size() == 3) {  // modifyOtherKeys: CSI 27;m;code ~
      finish_other(p[2], mods_from(p[1]) | (alt ? kAlt : 0));
      return;
    }
    if (const TildeKey* key = Find(kTildeKeys, first, &TildeKey::number)) {
      push_scan(scan_for(key->key, mods | key->implied));
    }
    return;
  }
  if (final == 'u') {  // CSI-u: CSI code;m u
    finish_other(first, mods);
    return;
  }
  if (final == 'Z') {
    push_scan(15);  // Shift+Tab
    return;
  }
  if (first > 1) return;  // CSI 2;5R and the like: not a key
  // F3 with modifiers is CSI 1;m R; any other column on row 1 is a position report.
  if (final == 'R' && p.size() == 2 && !is_modifier_param(p[1]) && p[1] >= 1) return;
  if (const FinalKey* key = Find(kFinalKeys, final, &FinalKey::final)) {
    push_scan(scan_for(key->key, mods));
  }
}

void KeyDecoder::finish_other(int code, int mods) {
  if (code < 0) return;
  const bool alt = (mods & (kAlt | kMeta)) != 0;
  if (const OtherKey* key = Find(kOtherKeys, code, &OtherKey::code)) {
    const int dos = alt               ? key->alt
                    : (mods & kCtrl)  ? key->ctrl
                    : (mods & kShift) ? key->shift
                                      : key->plain;
    if (dos < 0) {
      push_scan(static_cast<std::uint8_t>(-dos));
    } else {
      push_code(static_cast<std::uint8_t>(dos));
    }
    return;
  }
  if (code >= 0x20 && code < 0x7F) {
    if (alt) {
      finish_alt_char(static_cast<std::uint8_t>(code));
    } else if (mods & kCtrl) {
      if (code == ' ' || (code >= '@' && code <= '~'))
        plain(static_cast<std::uint8_t>(code & 0x1F));
    } else if ((mods & kShift) && code >= 'a' && code <= 'z') {
      push_code(static_cast<std::uint8_t>(code - 'a' + 'A'));
    } else {
      push_code(static_cast<std::uint8_t>(code));
    }
    return;
  }
  if (mods != 0 && mods != kShift) return;
  // A control character sent in this form is the key it names, NUL included (which a
  // PC gives as 0 then 3, never as a lone 0).
  if (code < 0x20 || code == 0x7F) {
    plain(static_cast<std::uint8_t>(code));
    return;
  }
  if (const auto cp437 = unicode_to_cp437(static_cast<char32_t>(code))) push_code(*cp437);
}

void KeyDecoder::finish_ss3(std::string_view body, bool alt) {
  const char final = body.back();
  int mods = alt ? kAlt : 0;
  if (body.size() > 1) mods |= mods_from(std::stoi(std::string(body.substr(0, body.size() - 1))));
  if (final == 'G') return;  // only CSI G is the keypad's 5
  if (const FinalKey* key = Find(kFinalKeys, final, &FinalKey::final)) {
    push_scan(scan_for(key->key, mods));
  }
}

void KeyDecoder::plain(std::uint8_t byte) {
  switch (byte) {
    case 0x00:  // Ctrl+Space, Ctrl+@: a PC's Ctrl+2
      push_scan(3);
      break;
    case 0x1C:  // Ctrl+backslash stands for Ctrl-Break
      ctrl_break();
      break;
    case 0x7F:  // Backspace as terminals send it
      push_code(8);
      break;
    default:
      push_code(byte);
      break;
  }
}

void KeyDecoder::push_scan(std::uint8_t scan) {
  codes_.push_back(0);
  codes_.push_back(scan);
}

void KeyDecoder::ctrl_break() {
  break_ = true;
  end_string();
}

KeyInput KeyDecoder::pop() {
  if (break_) {
    break_ = false;
    return KeyInput{KeyInput::Kind::Break, 0};
  }
  if (codes_.empty()) return KeyInput{KeyInput::Kind::Key, 0};
  const std::uint8_t code = codes_.front();
  codes_.pop_front();
  return KeyInput{KeyInput::Kind::Key, code};
}

void KeyDecoder::clear() {
  codes_.clear();
  break_ = false;
  end_string();
  mark_ = 0;
}

std::optional<Point> KeyDecoder::take_cursor_report() {
  auto report = report_;
  report_.reset();
  return report;
}

}  // namespace tincta
