// The PNG's image data compressed in bands on several threads: one zlib stream of the
// bytes handed in, the same whatever the number of threads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/band_deflate.h"

namespace tincta {
namespace {

// Bands of text-like bytes (repeats, as pixel rows have them) of the given sizes.
std::vector<std::vector<std::uint8_t>> bands_of(const std::vector<std::size_t>& sizes) {
  std::vector<std::vector<std::uint8_t>> bands;
  std::uint32_t seed = 7;
  for (const std::size_t size : sizes) {
    std::vector<std::uint8_t>& band = bands.emplace_back();
    while (band.size() < size) {
      seed = seed * 1103515245u + 12345u;
      band.insert(band.end(), 1 + (seed >> 24) % 40, static_cast<std::uint8_t>(seed >> 16));
    }
    band.resize(size);
  }
  return bands;
}

std::string deflated(const std::vector<std::vector<std::uint8_t>>& bands, unsigned threads) {
  std::string stream;
  BandDeflater deflater(6, threads, [&stream](std::string_view bytes) {
    stream += bytes;
    return true;
  });
  for (std::size_t i = 0; i < bands.size(); ++i)
    EXPECT_TRUE(deflater.add(bands[i], i + 1 == bands.size()));
  return stream;
}

TEST(BandDeflater, GivesOneZlibStreamOfTheBandsTheSameOnAnyNumberOfThreads) {
  for (const std::vector<std::size_t>& sizes :
       {std::vector<std::size_t>{1},
        {BandDeflater::kBandBytes, 3},
        {BandDeflater::kBandBytes, BandDeflater::kBandBytes, BandDeflater::kBandBytes, 5000},
        std::vector<std::size_t>(20, 40000)}) {
    const auto bands = bands_of(sizes);
    std::vector<std::uint8_t> whole;
    for (const auto& band : bands) whole.insert(whole.end(), band.begin(), band.end());
    const std::string one = deflated(bands, 1);
    EXPECT_EQ(deflated(bands, 4), one);
    EXPECT_EQ(deflated(bands, 16), one);
    std::vector<std::uint8_t> back(whole.size() + 1);
    uLongf back_size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &back_size, reinterpret_cast<const Bytef*>(one.data()),
                         static_cast<uLong>(one.size())),
              Z_OK);
    back.resize(back_size);
    EXPECT_EQ(back, whole) << sizes.size() << " bands";
  }
}

TEST(BandDeflater, AFailedOutputStopsTheStream) {
  int calls = 0;
  BandDeflater deflater(6, 4, [&calls](std::string_view) { return ++calls < 2; });
  const auto bands = bands_of({40000, 40000, 40000, 40000});
  bool ok = true;
  for (std::size_t i = 0; i < bands.size() && ok; ++i)
    ok = deflater.add(bands[i], i + 1 == bands.size());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(deflater.add(bands[0], true));
  EXPECT_EQ(calls, 2) << "nothing handed on after the failure";
}

}  // namespace
}  // namespace tincta
