#include "pictures/screen_text.h"

#include <string_view>
#include <utility>

#include "console/vga_look.h"

namespace tincta {

ScreenTextSink::ScreenTextSink(ByteSink out) : format_(true), out_(std::move(out)) {}

void ScreenTextSink::set_look(const FileLook& look) {
  ice_ = look.ice;
  format_.set_ice(look.ice);
}

void ScreenTextSink::add_row(const Cell* cells) {
  std::string& text = out_.text();
  int end = kScreenCols;
  while (end > 0 && is_blank_glyph(cells[end - 1].ch) && look_of(cells[end - 1].attr, ice_).bg == 0)
    --end;
  for (int x = 0; x < end;) {
    const std::uint8_t attr = cells[x].attr;
    const bool plain = cells[x].plain;
    std::string run;
    for (; x < end && cells[x].attr == attr && cells[x].plain == plain; ++x)
      run += static_cast<char>(cells[x].ch);
    format_.append(attr, plain, run, text);
  }
  format_.finish(text);
  text += '\n';
  out_.maybe_flush();
}

std::string ScreenTextSink::finish() {
  out_.flush();
  return out_.failed() ? "the text could not be written" : std::string();
}

}  // namespace tincta
