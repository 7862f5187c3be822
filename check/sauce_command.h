// Tincta --sauce FILE...: each file's SAUCE record as a person reads it, one block a
// file, blocks apart by an empty line:
//   ICEART.ANS
//     Title:    Ice sample
//     ...
// A file without a record says so in its block. A file that cannot be read is said on
// the error side and the others are still reported. No TINCTA.CFG and no terminal are
// needed.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "check/check_command.h"
#include "shared/sauce.h"

namespace tincta {

class Dos;

// How the record's code page 437 text is to be written (the glyphs in the output's
// character set); never a control byte.
using Cp437Text = std::function<std::string(std::string_view cp437)>;

// The block of one file, its name on the first line; `sauce` none: the file has none.
std::string sauce_block(std::string_view name, const std::optional<Sauce>& sauce,
                        const Cp437Text& text);

// Reports `names` and returns the exit code: 0, or kCheckUnreadable when a file could
// not be read.
int run_sauce(const Dos& dos, std::span<const std::string> names, CheckOutput& output,
              const Cp437Text& text);

}  // namespace tincta
