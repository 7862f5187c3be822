#include "check/prompt_source.h"

#include <algorithm>

namespace tincta {
namespace {

constexpr std::size_t kStartKept = 8;
// Enough entries to tell a shape, most lines heads, and prompts that show it.
constexpr std::size_t kHeadsAtLeast = 8;
constexpr std::size_t kMarkedAtLeast = 3;
constexpr std::size_t kSettledAfter = 64;  // lines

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
  // A line at a time: its first characters, its last that is not a blank, and |CR in it
  // (one cut by a piece's end is passed over: the shape does not hang on one line).
  if (settled_) return;
  // The next CR and LF, each looked for again only once passed (a file may hold only
  // one of them), as places in what was given; `from`: where `text` now starts in it.
  std::size_t from = 0;
  const auto find = [&](char c) {
    const std::size_t at = text.find(c);
    return at == std::string_view::npos ? at : at + from;
  };
  std::size_t cr = find('\r');
  std::size_t lf = find('\n');
  while (!text.empty()) {
    if (cr != std::string_view::npos && cr < from) cr = find('\r');
    if (lf != std::string_view::npos && lf < from) lf = find('\n');
    const std::size_t next = std::min(cr, lf);
    const std::size_t end = next == std::string_view::npos ? next : next - from;
    const std::string_view part = text.substr(0, end);
    if (start_.size() < kStartKept) start_.append(part.substr(0, kStartKept - start_.size()));
    if (const std::size_t last = part.find_last_not_of(" \t"); last != std::string_view::npos)
      last_ = part[last];
    line_break_ = line_break_ || part.find("|CR") != std::string_view::npos;
    if (end == std::string_view::npos) return;
    end_line();
    text.remove_prefix(end + 1);
    from += end + 1;
  }
}

void PromptShape::end_line() {
  const bool blank = start_.find_first_not_of(" \t") == std::string::npos;
  if (!blank && start_[0] != ';' && start_[0] != '#') {
    ++lines_;
    if (is_head(start_)) ++heads_;
    if (last_ == '@' || line_break_) ++marked_;
  }
  // A file whose first lines are mostly no heads is a file of text: settled.
  settled_ = lines_ >= kSettledAfter && heads_ * 3 < lines_;
  start_.clear();
  last_ = ' ';
  line_break_ = false;
}

bool PromptShape::is_prompt_source() const {
  return !settled_ && heads_ >= kHeadsAtLeast && heads_ * 3 >= lines_ && marked_ >= kMarkedAtLeast;
}

}  // namespace tincta
