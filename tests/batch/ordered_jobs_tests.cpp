#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "batch/ordered_jobs.h"

namespace tincta {
namespace {

struct Written {
  std::string out;
  std::string both;  // both channels as they interleave, err marked
};

// Piece i writes 400 parts of `repeat` bytes on standard output, an error line for every third, and
// its share of yields so that later pieces often finish first.
Written run_pieces(unsigned jobs, int pieces, std::size_t repeat = 1) {
  Written written;
  {
    OrderedJobs runner(jobs, [&](Channel channel, std::string_view text) {
      if (channel == Channel::kOut) written.out += text;
      written.both += channel == Channel::kErr ? "!" + std::string(text) : std::string(text);
    });
    for (int i = 0; i < pieces; ++i) {
      runner.submit([i, repeat](JobOutput& output) {
        for (int y = 0; y < (i * 7919) % 97; ++y) std::this_thread::yield();
        const std::string part = std::to_string(i) + std::string(repeat, 'a') + " ";
        for (int r = 0; r < 400; ++r) output.out(part);
        if (i % 3 == 0) output.err(std::to_string(i) + "e ");
        output.out(std::to_string(i) + "b\n");
      });
    }
  }
  return written;
}

TEST(OrderedJobs, OutputComesInTheOrderThePiecesWereHandedInWhateverTheThreads) {
  const Written one = run_pieces(1, 200);
  for (const unsigned jobs : {2u, 4u, 16u}) {
    const Written many = run_pieces(jobs, 200);
    EXPECT_EQ(many.both, one.both) << jobs << " jobs";
  }
  EXPECT_EQ(one.out.substr(0, 4), "0a 0");
}

TEST(OrderedJobs, APieceThatWritesMoreThanItMayHoldStillComesOutWholeAndInOrder) {
  // Each piece writes about 1.6 MB, more than a piece holds before its turn.
  const Written one = run_pieces(1, 6, 4096);
  const Written many = run_pieces(4, 6, 4096);
  EXPECT_EQ(many.both.size(), one.both.size());
  EXPECT_TRUE(many.both == one.both);
}

TEST(OrderedJobs, WaitReturnsOnceEveryPieceHasRun) {
  std::atomic<int> ran{0};
  OrderedJobs runner(3, [](Channel, std::string_view) {});
  for (int i = 0; i < 50; ++i) runner.submit([&](JobOutput&) { ++ran; });
  runner.wait();
  EXPECT_EQ(ran.load(), 50);
}

}  // namespace
}  // namespace tincta
