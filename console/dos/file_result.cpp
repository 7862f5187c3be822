#include "console/dos/file_result.h"

namespace tincta {

FileResult FileResult::dos(int error) {
  if (error == kOk) return {};
  const std::string_view text = dos_error_reason(error);
  return {error, text.empty() ? "DOS error " + std::to_string(error) : std::string(text)};
}

FileResult FileResult::from_errno(int err, int otherwise) {
  return {dos_error_from_errno(err, otherwise), std::string(errno_reason(err))};
}

}  // namespace tincta
