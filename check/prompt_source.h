// Whether a file's text is the source of another board's prompts rather than a screen to
// show: entries headed by a number ("042 Enter your name: @") or by a section's name
// ("$LOGON_PROMPT"), whose texts end in '@' (no line end after the prompt) or break their
// lines with |CR. Each entry is a piece of a screen that the board puts together; shown as
// a whole, the file is a list of fragments and every code in it a report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tincta {

class PromptShape {
 public:
  // The file's text, in order, in pieces of any size.
  void add(std::string_view text);
  // The lines read so far are mostly entries of prompts.
  bool is_prompt_source() const;

 private:
  void end_line();

  std::string start_;        // the first characters of the line being read
  char last_ = ' ';          // its last character that is not a blank
  bool line_break_ = false;  // it holds |CR
  std::size_t lines_ = 0;    // lines that are neither blank nor comments
  std::size_t heads_ = 0;    // of them, the heads of entries
  std::size_t marked_ = 0;
  bool settled_ = false;  // the first lines were mostly text: no prompts   // of them, prompts that
                          // end in '@' or hold |CR
};

}  // namespace tincta
