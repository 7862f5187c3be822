/*
 * Hands each fuzzer input to the shared harness, with MCI as renderer.
 */
#include "tests/viewer/fuzz_render.h"
#include "viewer/tncpause.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tincta::fuzzing::render_fuzz(data, size, tincta::MCI);
}
