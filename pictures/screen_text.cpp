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
  int end = kScreenCols;
  while (end > 0 && is_blank_glyph(cells[end - 1].ch) && look_of(cells[end - 1].attr, ice_).bg == 0)
    --end;
  // Straight from the cells into a row of output, a run of cells in one pen at a time,
  // then appended whole: a row is put together tens of thousands of times a second.
  char row[StreamFormat::room_for(kScreenCols) + kLongestSgr + 1];
  char glyphs[kScreenCols];
  char* out = row;
  for (int x = 0; x < end;) {
    const std::uint8_t attr = cells[x].attr;
    const bool plain = cells[x].plain;
    std::size_t n = 0;
    for (; x < end && cells[x].attr == attr && cells[x].plain == plain; ++x)
      glyphs[n++] = static_cast<char>(cells[x].ch);
    out = format_.put(attr, plain, std::string_view(glyphs, n), out);
  }
  out = format_.put_reset(out);
  *out++ = '\n';
  out_.text().append(row, static_cast<std::size_t>(out - row));
  out_.maybe_flush();
}

FileResult ScreenTextSink::finish() {
  out_.flush();
  return picture_result(out_.failed() ? "the text could not be written" : "");
}

}  // namespace tincta
