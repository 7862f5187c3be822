#include "check/prompt_source.h"

namespace tincta {
namespace {

constexpr std::size_t kStartKept = 8;
// Enough entries to tell a shape, most lines heads, and prompts that show it.
constexpr std::size_t kHeadsAtLeast = 8;
constexpr std::size_t kMarkedAtLeast = 3;

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// "042 text" or "042" alone; "$NAME", or "$" alone that ends a section.
bool is_head(std::string_view start) {
  std::size_t digits = 0;
  while (digits < start.size() && is_digit(start[digits])) ++digits;
  if (digits >= 3) return digits == start.size() || start[digits] == ' ' || start[digits] == '\t';
  return start[0] == '$' && (start.size() == 1 || is_name_start(start[1]));
}

}  // namespace

void PromptShape::add(std::string_view text) {
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      end_line();
    } else {
      if (start_.size() < kStartKept) start_ += c;
      if (c != ' ' && c != '\t') last_ = c;
      if (c == 'R' && before_ == 'C' && before2_ == '|') line_break_ = true;
    }
    before2_ = before_;
    before_ = c;
  }
}

void PromptShape::end_line() {
  const bool blank = start_.find_first_not_of(" \t") == std::string::npos;
  if (!blank && start_[0] != ';' && start_[0] != '#') {
    ++lines_;
    if (is_head(start_)) ++heads_;
    if (last_ == '@' || line_break_) ++marked_;
  }
  start_.clear();
  last_ = ' ';
  line_break_ = false;
}

bool PromptShape::is_prompt_source() const {
  return heads_ >= kHeadsAtLeast && heads_ * 3 >= lines_ && marked_ >= kMarkedAtLeast;
}

}  // namespace tincta
