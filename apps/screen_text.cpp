#include "apps/screen_text.h"

#include <string_view>
#include <utility>

#include "console/vga_look.h"

namespace tincta {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

ScreenTextSink::ScreenTextSink(bool ice, ByteSink out)
    : ice_(ice), format_(true, ice), out_(std::move(out)) {}

void ScreenTextSink::add_row(const Cell* cells) {
  int end = kScreenCols;
  while (end > 0 && is_blank_glyph(cells[end - 1].ch) && look_of(cells[end - 1].attr, ice_).bg == 0)
    --end;
  for (int x = 0; x < end;) {
    const std::uint8_t attr = cells[x].attr;
    const bool plain = cells[x].plain;
    std::string run;
    for (; x < end && cells[x].attr == attr && cells[x].plain == plain; ++x)
      run += static_cast<char>(cells[x].ch);
    format_.append(attr, plain, run, buffer_);
  }
  format_.finish(buffer_);
  buffer_ += '\n';
  if (buffer_.size() >= kFlushBytes) flush();
}

void ScreenTextSink::flush() {
  if (!failed_ && !buffer_.empty() && !out_(buffer_)) failed_ = true;
  buffer_.clear();
}

std::string ScreenTextSink::finish() {
  flush();
  return failed_ ? "the text could not be written" : std::string();
}

}  // namespace tincta
