// Any file's end read as a SAUCE record stays within the file: the record's start and
// data size, the width and the comments keep to their bounds.
#include <cstdlib>
#include <string_view>

#include "shared/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::size_t keep = size < tincta::kSauceTailMax ? size : tincta::kSauceTailMax;
  const auto sauce = tincta::read_sauce(file.substr(size - keep), size);
  if (!sauce) return 0;
  if (sauce->start > size - tincta::kSauceRecordSize || sauce->data_size > sauce->start)
    std::abort();
  if (sauce->width && (*sauce->width < 1 || *sauce->width > 255)) std::abort();
  if (sauce->comments.size() > tincta::kSauceMostComments) std::abort();
  for (const std::string& line : sauce->comments)
    if (line.size() > tincta::kSauceCommentLine) std::abort();
  if (sauce->title.size() > 35 || sauce->font.size() > 22) std::abort();
  return 0;
}
