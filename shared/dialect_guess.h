// The dialect --dialect auto picks for a file, the first of these that speaks: its SAUCE
// record (PCBoard and Avatar are file types of character art there), its extension (.PCB,
// .AVT), and the codes its first bytes hold: at least kLeastCodes codes of one dialect
// that this board would not read as its own, not all the same code, at least
// kUnknownShare times as many as the codes of their shapes it does not know, and more than
// of any other dialect (in a file of escape sequences, whose art uses ☺ and ▬ as glyphs,
// Ctrl-A and Avatar codes count for nothing). Else it is this board's own. The check's
// first look at a file asks the same.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "shared/code_scan.h"
#include "shared/sauce.h"

namespace tincta {

inline constexpr std::size_t kLeastCodes = 2;
inline constexpr std::size_t kUnknownShare = 3;
// As many of a file's first bytes as the look at its codes takes.
inline constexpr std::size_t kGuessHead = 64 * 1024;

struct DialectCode;

// Whether a code that the dialect's table decodes as `meant` tells of the dialect: one it
// knows, and not one this board reads as a code of its own, nor one that art makes with a
// glyph (a Ctrl-A before a glyph above 127, Avatar's Ctrl-L and Ctrl-Y).
bool tells_of_dialect(std::string_view code, CodeKind kind, const DialectCode& meant);

// For each dialect of kDialects, how many of its codes `text` holds that this board would
// not read as its own, or 0 where too many of its introducers start no code it knows
// (the board's own row counts none).
std::array<std::size_t, kDialects.size()> count_dialect_codes(std::string_view text);

// The dialect the codes of `text` speak, or kBoard.
Dialect dialect_of_codes(std::string_view text);

Dialect guess_dialect(const std::optional<Sauce>& sauce, std::string_view file_name,
                      std::string_view head);

}  // namespace tincta
