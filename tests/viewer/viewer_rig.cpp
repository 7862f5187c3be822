#include "tests/viewer/viewer_rig.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>

namespace tincta::testing_rig {

std::string record_bytes(const TINCTAREC& rec) {
  const auto bytes = encode_tinc_rec(rec);
  return std::string(bytes.begin(), bytes.end());
}

ViewerRig::ViewerRig(RigOptions options)
    : backend(options.rows),
      dos(dir.path().string(), std::move(options.env), std::move(options.args), clock) {}

}  // namespace tincta::testing_rig
