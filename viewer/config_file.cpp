#include "viewer/config_file.h"

#include <array>

#include "console/dos/dos_path.h"
#include "console/dos/record_file.h"
#include "viewer/sample_config.h"

namespace tincta {

std::string config_path(const Dos& dos, const ConfigSource& source) {
  // The path is kept whole: a host path cut short would name no file at all.
  return source.named.empty() ? dos.FSearch(kConfigName, dos.GetEnv("PATH")) : source.named;
}

ConfigFile read_config_file(const Dos& dos, const ConfigSource& source) {
  ConfigFile found;
  found.path = config_path(dos, source);
  if (found.path.empty()) {
    if (source.sample_when_none) {
      found.status = ConfigFile::Status::kSample;
      found.record = sample_config_record();
    }
    return found;
  }
  RecordFile file;
  if (file.Reset(dos, found.path, kTincRecSize) != kOk) {
    found.status = ConfigFile::Status::kNotOpenable;
    found.reason = file.reason();
    return found;
  }
  std::array<std::uint8_t, kTincRecSize> bytes{};
  const int read = file.Read(bytes);
  const int closed = file.Close();
  found.error = read != kOk ? read : closed;
  found.reason = file.reason();
  if (found.error != kOk) {
    found.status = ConfigFile::Status::kReadError;
    return found;
  }
  found.status = ConfigFile::Status::kRead;
  found.record = decode_tinc_rec(bytes);
  return found;
}

bool is_config_file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return names_equal_ignoring_case(slash == std::string_view::npos ? path : path.substr(slash + 1),
                                   kConfigName);
}

}  // namespace tincta
