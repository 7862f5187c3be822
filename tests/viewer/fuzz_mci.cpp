#include "tests/viewer/fuzz_render.h"
#include "viewer/tncpause.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tincta::fuzzing::RenderFuzz(data, size, tincta::MCI);
}
