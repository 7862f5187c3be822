#include "pictures/band_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace tincta {
namespace {

constexpr std::size_t kWindow = 32 * 1024;

// One band as raw deflate, primed with `dictionary`; "" when zlib fails.
std::string deflate_band(const std::vector<std::uint8_t>& band,
                         const std::vector<std::uint8_t>& dictionary, bool last, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  if (!dictionary.empty() &&
      deflateSetDictionary(&zs, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
    deflateEnd(&zs);
    return {};
  }
  // The bound, and room for the sync flush's empty block.
  std::string out(deflateBound(&zs, static_cast<uLong>(band.size())) + 16, '\0');
  zs.next_in = const_cast<Bytef*>(band.data());
  zs.avail_in = static_cast<uInt>(band.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = last ? result == Z_STREAM_END : result == Z_OK && zs.avail_in == 0;
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return done ? out : std::string();
}

}  // namespace

BandDeflater::BandDeflater(int level, unsigned threads, std::function<bool(std::string_view)> out)
    : level_(level),
      threads_(std::max(threads, 1u)),
      out_(std::move(out)),
      adler_(static_cast<std::uint32_t>(adler32(0, nullptr, 0))) {}

BandDeflater::~BandDeflater() {
  for (std::future<std::string>& band : under_way_) band.wait();
}

bool BandDeflater::write_oldest() {
  const std::string band = under_way_.front().get();
  under_way_.pop_front();
  if (failed_) return false;
  if (band.empty() || !out_(band)) failed_ = true;
  return !failed_;
}

bool BandDeflater::add(std::vector<std::uint8_t> band, bool last) {
  if (failed_) return false;
  if (!started_) {
    started_ = true;
    // The zlib header: deflate with a 32 kB window, no dictionary of its own.
    const char header[2] = {0x78, static_cast<char>(0x9C)};
    if (!out_(std::string_view(header, sizeof header))) return !(failed_ = true);
  }
  adler_ = static_cast<std::uint32_t>(adler32(adler_, band.data(), static_cast<uInt>(band.size())));
  std::vector<std::uint8_t> dictionary = before_;
  if (!last) {
    // The next band's dictionary: the 32 kB before it, from this band and the ones before.
    before_.insert(before_.end(), band.begin(), band.end());
    if (before_.size() > kWindow)
      before_.erase(before_.begin(), before_.end() - static_cast<std::ptrdiff_t>(kWindow));
  }
  if (under_way_.size() >= threads_ && !write_oldest()) return false;
  if (threads_ == 1 || (last && under_way_.empty())) {
    std::promise<std::string> here;
    here.set_value(deflate_band(band, dictionary, last, level_));
    under_way_.push_back(here.get_future());
  } else {
    under_way_.push_back(
        std::async(std::launch::async,
                   [band = std::move(band), dictionary = std::move(dictionary), last,
                    level = level_] { return deflate_band(band, dictionary, last, level); }));
  }
  if (!last) return true;
  while (!under_way_.empty())
    if (!write_oldest()) return false;
  const char trailer[4] = {static_cast<char>(adler_ >> 24), static_cast<char>(adler_ >> 16),
                           static_cast<char>(adler_ >> 8), static_cast<char>(adler_)};
  if (!out_(std::string_view(trailer, sizeof trailer))) failed_ = true;
  return !failed_;
}

}  // namespace tincta
