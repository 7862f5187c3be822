#include "viewer/check/ctrl_z_tail.h"

#include <algorithm>

namespace tincta {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kCommentCountAt = 104;  // within the record
constexpr std::size_t kMostComments = 255;
constexpr std::size_t kKept =
    CtrlZTail::kRecordSize + kCommentId.size() + kMostComments * CtrlZTail::kCommentLine;

}  // namespace

void CtrlZTail::add(std::string_view bytes) {
  if (first_other_ == UINT64_MAX) {
    const std::size_t other = bytes.find_first_not_of(kCtrlZ);
    if (other != std::string_view::npos) first_other_ = size_ + other;
  }
  size_ += bytes.size();
  if (bytes.size() >= kKept) {
    last_.assign(bytes.substr(bytes.size() - kKept));
    return;
  }
  last_.append(bytes);
  if (last_.size() > 2 * kKept) last_.erase(0, last_.size() - kKept);
}

std::uint64_t CtrlZTail::record_start() const {
  const std::string_view kept = last_;
  if (kept.size() < kRecordSize) return size_;
  const std::size_t record = kept.size() - kRecordSize;
  if (kept.substr(record, kRecordId.size()) != kRecordId) return size_;
  const auto comments = static_cast<std::uint8_t>(kept[record + kCommentCountAt]);
  const std::size_t block = kCommentId.size() + comments * kCommentLine;
  std::size_t start = record;
  if (comments > 0 && record >= block &&
      kept.substr(record - block, kCommentId.size()) == kCommentId)
    start = record - block;
  return size_ - (kept.size() - start);
}

std::uint64_t CtrlZTail::hidden() const {
  if (first_other_ == UINT64_MAX) return 0;
  const std::uint64_t start = record_start();
  return first_other_ >= start ? 0 : start;
}

}  // namespace tincta
