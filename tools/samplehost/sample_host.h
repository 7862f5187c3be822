// The sample host installation: a small board of our own, as the host package would
// have left its data files. The sysop's host directory is BBS/, its data directory
// BBS/DATA/ (named C:\BBS\DATA\ inside QUORVANE.DAT, as DOS software writes it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tincta {

struct SampleFile {
  std::string path;  // relative, with '/' separators
  std::vector<std::uint8_t> bytes;
};

std::vector<SampleFile> sample_host_files();

// Writes every sample file under `dir`, making the directories; false (with `error`
// set) on the first failure.
bool write_sample_host(const std::string& dir, std::string& error);

}  // namespace tincta
