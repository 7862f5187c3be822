// Any 617 bytes decode to a record that encodes and decodes to itself.
#include <cstdlib>
#include <cstring>

#include "shared/tncrec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, tincta::kTincRecSize> bytes{};
  std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
  const tincta::TINCTAREC first = tincta::decode_tinc_rec(bytes);
  const auto encoded = tincta::encode_tinc_rec(first);
  const tincta::TINCTAREC second = tincta::decode_tinc_rec(encoded);
  if (!(first == second) || tincta::encode_tinc_rec(second) != encoded) std::abort();
  return 0;
}
