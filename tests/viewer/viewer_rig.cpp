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

ViewerWorld::ViewerWorld(std::vector<std::string> args, std::map<std::string, std::string> env)
    : dos(dir.path().string(), std::move(env), std::move(args), clock) {}

ViewerRig::ViewerRig(RigOptions options)
    : ViewerWorld(std::move(options.args), std::move(options.env)), backend(options.rows) {}

}  // namespace tincta::testing_rig
