#include "pictures/byte_sink.h"

namespace tincta {

ByteSink file_byte_sink(std::FILE* file) {
  return [file](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  };
}

}  // namespace tincta
