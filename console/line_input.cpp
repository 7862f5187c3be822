// Line, number and character input from the keyboard, with echo and the editing keys.
#include <algorithm>
#include <limits>

#include "console/console.h"

namespace tincta {
namespace {

constexpr std::size_t kMaxLineInput = 126;

constexpr std::uint8_t kCtrlA = 1;
constexpr std::uint8_t kCtrlD = 4;
constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlS = 19;
constexpr std::uint8_t kEscape = 27;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A decimal integer: an optional sign, then digits only; nullopt for anything else,
// including a value beyond the 64-bit range.
std::optional<std::int64_t> parse_decimal(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (word.empty()) return std::nullopt;
  // Accumulated as a negative number, whose range includes the 64-bit minimum.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace

std::string Console::read_line(std::size_t capacity) {
  std::string line;
  auto rub_out = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) write("\b \b");
    line.resize(line.size() - n);
  };
  auto recall = [&](std::size_t n) {
    const std::size_t from = line.size();
    if (from >= previous_line_.size()) return;
    n = std::min({n, previous_line_.size() - from, kMaxLineInput - from});
    const std::string_view text = std::string_view(previous_line_).substr(from, n);
    line += text;
    write(text);
  };

  for (;;) {
    const std::uint8_t key = ReadKey();
    switch (key) {
      case 0:
        ReadKey();  // the scan code of an extended key
        break;
      case kBackspace:
      case kCtrlS:
        if (!line.empty()) rub_out(1);
        break;
      case kEscape:
      case kCtrlA:
        rub_out(line.size());
        break;
      case kCtrlD:
        recall(1);
        break;
      case kCtrlF:
        recall(kMaxLineInput);
        break;
      case kEnter:
        write_line_end();
        previous_line_ = line;
        if (line.size() > capacity) line.resize(capacity);
        return line;
      default:
        if (key >= 32 && line.size() < kMaxLineInput) {
          line.push_back(static_cast<char>(key));
          write(static_cast<char>(key));
        }
        break;
    }
  }
}

std::optional<std::int64_t> Console::read_number() {
  for (;;) {
    const std::string line = read_line(kMaxLineInput);
    std::size_t begin = 0;
    while (begin < line.size() && is_blank(line[begin])) ++begin;
    if (begin == line.size()) continue;
    std::size_t end = begin;
    while (end < line.size() && !is_blank(line[end])) ++end;
    return parse_decimal(std::string_view(line).substr(begin, end - begin));
  }
}

std::uint8_t Console::read_char() {
  const std::string line = read_line(kMaxLineInput);
  return line.empty() ? kEnter : static_cast<std::uint8_t>(line.front());
}

}  // namespace tincta
