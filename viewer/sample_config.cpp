#include "viewer/sample_config.h"

#include <array>
#include <cstdint>

namespace tincta {
namespace {

// The bytes of samples/TINCTA.CFG, written in at build time.
constexpr std::array<std::uint8_t, kTincRecSize> kSampleBytes{
#include "viewer/sample_config.inc"
};

}  // namespace

TINCTAREC sample_config_record() {
  return decode_tinc_rec(kSampleBytes);
}

}  // namespace tincta
