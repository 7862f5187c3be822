// What other boards' codes do: one table per dialect (shared/code_scan.h's kDialects finds
// the codes, this says what each one does), read by the viewer's renderer and its check,
// so that what the check reports is what the viewer does. The definitions are the
// families' own documents: the Ctrl-A attribute codes and @-codes of their board's
// manual, PCBoard's @X attributes and @ macros, Avatar/0 and its AVT/0+ extensions
// (FidoNet FSC-0025 and FSC-0037), the heart codes with their default colour table and
// the |# and |@ codes, and the pipe codes with two letters of the boards that write them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "shared/code_scan.h"

namespace tincta {

enum class DialectAction : std::uint8_t {
  kUnknown,          // no code of the dialect (see unknown_shows_text)
  kNothing,          // a code that shows and does nothing here
  kSetAttr,          // a: the whole attribute byte
  kForeground,       // a: 0-7, the bright bit kept
  kColour,           // a: 0-15, the foreground with its bright bit
  kBackground,       // a: 0-7, the blink bit kept
  kBackgroundBlink,  // a: 0-7, with the blink bit (a bright background with iCE colours)
  kBright,
  kBlink,
  kNormal,       // light grey on black; a: when not 0, only if the attribute has one of
                 // these bits
  kClearScreen,  // a: the attribute it leaves, or -1 for the one in force
  kClearEol,
  kClearEos,
  kHome,
  kUp,      // a: rows
  kDown,    // a: rows
  kLeft,    // a: columns
  kRight,   // a: columns
  kGoto,    // a: row, b: column, both from 1
  kColumn,  // a: column from 1
  kRow,     // a: row from 1
  kCarriageReturn,
  kLineFeed,
  kLineBreak,
  kPause,       // this viewer's pause prompt
  kPauseReset,  // the page's line count starts again
  kPagingOff,
  kPagingOn,
  kDelay,  // a: milliseconds
  kBell,
  kValue,          // value: a sample value of TINCTA.CFG, or none; c: a field's width (0: none),
                   // d: the side the value keeps to in it, 'L', 'R' or 'C' (cut to the width)
  kGlyph,          // a: the character shown
  kRepeat,         // a: the character, b: how many
  kRepeatPattern,  // text: the pattern, b: how many times
  kInsertMode,     // on until the next code of the dialect other than a repeat
  kDeleteChar,
  kScrollUp,    // a: lines (0 clears), b, c: top row and left column, d, e: bottom, right
  kScrollDown,  // as kScrollUp
  kClearArea,   // a: attribute, b: rows, c: columns, from the cursor
  kFillArea,    // a: attribute, b: rows, c: columns, d: the character
  kEndOfText,   // nothing more of the file shows
};

// The value a code stands for: one TINCTA.CFG holds, the clock's, or none that this
// viewer has (it shows nothing, as the field of a caller without data).
enum class SampleValue : std::uint8_t {
  kNone,
  kCallerName,  // the handle
  kRealName,
  kFirstName,
  kCity,
  kPhone,
  kBoardName,
  kBoardPhone,
  kSysop,
  kDate,
  kTime,
  kSystemCalls,
  kCallerCalls,
  kNode,
  kSecurity,
  kTimeLeft,
  kBaudRate,
};

struct DialectCode {
  DialectAction action = DialectAction::kUnknown;
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  SampleValue value = SampleValue::kNone;
  std::string_view text{};
};

// What `code` (a whole code as the scan hands it on, of `kind`) does in `dialect`.
DialectCode decode_dialect_code(std::string_view code, CodeKind kind, Dialect dialect);

// Whether a code of `kind` that its dialect does not know shows as its text: one that
// starts with a printable character does, one that starts with a control code does not.
constexpr bool unknown_shows_text(CodeKind kind) {
  return kind == CodeKind::kAtCode || kind == CodeKind::kPipeCode || kind == CodeKind::kPercent;
}

// Whether a code stops Avatar's insert mode: every one but the repeats.
constexpr bool ends_insert_mode(DialectAction action) {
  return action != DialectAction::kRepeat && action != DialectAction::kRepeatPattern &&
         action != DialectAction::kInsertMode;
}

// The heart codes' colour table (Ctrl-C and a digit, |# and a digit): attributes.
inline constexpr std::array<std::uint8_t, 10> kHeartColours{0x07, 0x0B, 0x0E, 0x05, 0x1F,
                                                            0x02, 0x8C, 0x09, 0x01, 0x03};

}  // namespace tincta
