// Answers to the program's prompts: the echo of a menu key, and the answers that are
// asked again until they fit (a number for a one-byte working value, a conference
// character). Also the line end of the menu's own rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tincta {

class Console;

// The menu's rows end with a line feed, then a carriage return.
inline constexpr std::string_view kMenuLineEnd = "\n\r";

// Shows the key typed at a menu prompt, then a line end.
void echo_key(Console& console, std::uint8_t typed);

// A number 0 to 255. A word that is not a number, or a number outside that range, asks
// again: `prompt` is written again at the start of a new row.
std::uint8_t read_byte_number(Console& console, const std::function<void()>& prompt);

// The first character of an input line, upper-cased, once it is one of '@' to 'Z'; any
// other answer (an empty line included) asks again as read_byte_number does.
std::uint8_t read_conference_tag(Console& console, const std::function<void()>& prompt);

}  // namespace tincta
