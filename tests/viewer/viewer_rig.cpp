#include "tests/viewer/viewer_rig.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>

namespace tincta::testing_rig {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const std::string name = "tincta-viewer-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++) + "-" + std::to_string(random());
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RecordBytes(const TINCTAREC& rec) {
  const auto bytes = EncodeTincRec(rec);
  return std::string(bytes.begin(), bytes.end());
}

ViewerRig::ViewerRig(RigOptions options)
    : backend(options.rows),
      dos(dir.path().string(), std::move(options.env), std::move(options.args), clock) {}

}  // namespace tincta::testing_rig
