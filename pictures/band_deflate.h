// A zlib stream (a PNG's image data) compressed in bands on several threads and joined,
// as parallel gzip does: each band is a raw deflate primed with the 32 kB before it and
// ended on a byte by a sync flush, the last one finished, the Adler-32 of the whole taken
// as the bands go by. zlib itself compresses on one thread; at a level that makes a
// picture as small as the peers' this is what keeps it fast. The stream is the same
// whatever the number of threads: it depends on the bands alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace tincta {

class BandDeflater {
 public:
  // `out` is handed the stream in order, a band's worth at a time, on the calling
  // thread; false from it stops the stream. `threads`: bands compressed at once.
  BandDeflater(int level, unsigned threads, std::function<bool(std::string_view)> out);
  ~BandDeflater();  // waits for the bands under way
  BandDeflater(const BandDeflater&) = delete;
  BandDeflater& operator=(const BandDeflater&) = delete;

  // Hands in the next band of bytes (`last`: the stream's end follows). False once the
  // output or zlib failed; nothing is handed on after that.
  bool add(std::vector<std::uint8_t> band, bool last);

  // The bytes a band is best handed in as.
  static constexpr std::size_t kBandBytes = 128 * 1024;

 private:
  bool write_oldest();

  int level_;
  unsigned threads_;
  std::function<bool(std::string_view)> out_;
  std::vector<std::uint8_t> before_;  // the last 32 kB handed in, the next band's dictionary
  std::uint32_t adler_;
  bool started_ = false;
  bool failed_ = false;
  std::deque<std::future<std::string>> under_way_;  // compressed bands, in order
};

}  // namespace tincta
