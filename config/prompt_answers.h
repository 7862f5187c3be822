// Answers to the program's prompts that are asked again until they fit: a number for a
// one-byte working value, and a conference character.
#pragma once

#include <cstdint>
#include <functional>

namespace tincta {

class Console;

// A number 0 to 255. A word that is not a number, or a number outside that range, asks
// again: `prompt` is written again at the start of a new row.
std::uint8_t read_byte_number(Console& console, const std::function<void()>& prompt);

// The first character of an input line, upper-cased, once it is one of '@' to 'Z'; any
// other answer (an empty line included) asks again as read_byte_number does.
std::uint8_t read_conference_tag(Console& console, const std::function<void()>& prompt);

}  // namespace tincta
