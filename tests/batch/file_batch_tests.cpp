// The file batch: one budget of jobs, waiting files and signal slots drawn from the
// descriptors left, every input walked in order with what is passed over or cannot be
// read said once in its place, and the same output whatever the jobs.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch/file_batch.h"
#include "batch/removed_on_signal.h"
#include "console/dos/dos_error.h"
#include "tests/support/temp_dir.h"

namespace tincta {
namespace {

// Whatever is asked, the jobs' descriptors and the files waiting fit in what is free,
// and the temporaries of every job at once in the signal slots.
TEST(BatchBudget, KeepsEveryJobCountWithinTheDescriptorsAndSlotsLeft) {
  const struct {
    unsigned asked;
    BatchNeeds needs;
    std::size_t free;
    unsigned jobs;
  } cases[] = {
      {1, {.descriptors = 2}, 1000, 1},
      {8, {.descriptors = 2}, 1000, 8},
      {1024, {.descriptors = 2}, 960, 320},
      {4096, {.descriptors = 2}, 1 << 20, 4096},
      {4096,
       {.descriptors = 10, .temporaries = 2},
       1 << 20,
       static_cast<unsigned>(RemovedOnSignal::kSlots / 2)},
      {16, {.descriptors = 10}, 5, 1},  // hardly anything free: still one job
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked << " jobs, " << c.free << " free");
    const BatchBudget budget = batch_budget(c.asked, c.needs, c.free);
    EXPECT_EQ(budget.jobs, c.jobs);
    EXPECT_GE(budget.open_files, 1u);
    if (c.free > 2 * c.needs.descriptors) {
      EXPECT_LE(budget.jobs * c.needs.descriptors + budget.open_files, c.free);
    }
    EXPECT_LE(budget.jobs * c.needs.temporaries, static_cast<unsigned>(RemovedOnSignal::kSlots));
  }
}

struct Ran {
  std::string out;
  std::string err;
  bool unreadable = false;
};

// Walks `inputs` with `jobs` jobs: a file found is opened during the walk and read in its
// step, a file named is said as named.
Ran run_batch(const std::vector<BatchInput>& inputs, unsigned jobs, int step_ms = 0) {
  Ran ran;
  {
    FileBatch batch(jobs, {.descriptors = 2, .piece_bytes = 1 << 20, .piece_steps = 8},
                    [&](Channel c, std::string_view text) {
                      (c == Channel::kOut ? ran.out : ran.err).append(text);
                    });
    batch.walk(inputs, [&](BatchFile& file) {
      if (file.entry == nullptr) {
        batch.add(0, [shown = file.shown](JobOutput& out) { out.out("named " + shown + "\n"); });
        return true;
      }
      int fd = -1;
      std::shared_ptr<BatchFileSlot> slot;
      if (const int err = batch.open(*file.entry, fd, slot); err != kOk) {
        batch.say(file.shown, "cannot be read (error " + std::to_string(err) + ")", true);
        return true;
      }
      batch.add(
          1, [shown = file.shown, relative = file.relative, fd, slot, step_ms](JobOutput& out) {
            if (step_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
            char byte = 0;
            const bool read = ::read(fd, &byte, 1) == 1;
            ::close(fd);
            out.out(shown + " (" + relative + ") " + (read ? std::string(1, byte) : "?") + "\n");
          });
      return true;
    });
    batch.wait();
    ran.unreadable = batch.unreadable();
  }
  return ran;
}

TEST(FileBatch, SaysEachInputInOrderWhateverTheJobs) {
  test_support::TempDir dir;
  dir.write("t/b/2.asc", "2");
  dir.write("t/a.asc", "a");
  dir.write("t/c.asc", "c");
  ASSERT_EQ(::mkfifo(dir.path("t/b/1-fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("nowhere", dir.path("t/b/3-dangling").c_str()), 0);
  dir.write("one.asc", "1");
  const std::vector<BatchInput> inputs = {
      {"one.asc", dir.path("one.asc")}, {"t", dir.path("t")}, {"gone", dir.path("gone/")}};
  const std::string out =
      "named one.asc\n"
      "t/a.asc (a.asc) a\n"
      "t/b/2.asc (b/2.asc) 2\n"
      "t/c.asc (c.asc) c\n"
      "named gone\n";
  const std::string err =
      "Tincta: t/b/1-fifo: not a regular file (a FIFO), passed over\n"
      "Tincta: t/b/3-dangling: cannot be read (a link to nothing)\n";
  for (const unsigned jobs : {1u, 3u, 64u}) {
    SCOPED_TRACE(jobs);
    const Ran ran = run_batch(inputs, jobs);
    EXPECT_EQ(ran.out, out);
    EXPECT_EQ(ran.err, err);
    EXPECT_TRUE(ran.unreadable);
  }
}

// Under a low limit and with steps slow enough that every file found would wait open at
// once, the walk waits for descriptors instead: every file is read.
TEST(FileBatch, ManyJobsUnderALowDescriptorLimitReadEveryFile) {
  struct rlimit was {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
  test_support::TempDir dir;
  constexpr int kFiles = 1500;
  for (int i = 0; i < kFiles; ++i) dir.write("t/" + std::to_string(10000 + i), "x");
  struct rlimit low = was;
  low.rlim_cur = std::min<rlim_t>(was.rlim_cur, 400);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const Ran ran = run_batch({{"t", dir.path("t")}}, 1024, 2);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
  EXPECT_EQ(ran.err, "");
  EXPECT_FALSE(ran.unreadable);
  EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), kFiles);
  EXPECT_EQ(ran.out.find('?'), std::string::npos);
}

}  // namespace
}  // namespace tincta

namespace tincta {
namespace {

// No temporary goes uncovered: beyond the slots a cover waits for one to come free.
TEST(RemovedOnSignal, BeyondItsSlotsACoverWaitsForAFreeOne) {
  test_support::TempDir dir;
  std::vector<std::unique_ptr<RemovedOnSignal>> covers;
  for (int i = 0; i < RemovedOnSignal::kSlots; ++i)
    covers.push_back(std::make_unique<RemovedOnSignal>(dir.path("f" + std::to_string(i))));
  std::atomic<bool> covered{false};
  std::thread extra([&] {
    const RemovedOnSignal one(dir.path("extra"));
    covered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(covered.load());
  covers.pop_back();
  extra.join();
  EXPECT_TRUE(covered.load());
  EXPECT_EQ(RemovedOnSignal::most_covered(), RemovedOnSignal::kSlots);
}

}  // namespace
}  // namespace tincta

namespace tincta {
namespace {

// A file a walk found is held from its check on: one that leads out of the tree is not
// held, and once held, a link planted at its name cannot swap what is read for a file
// outside the tree.
TEST(FileBatch, AHeldFileIsCheckedByWhatItHasOpenAndStaysTheFileChecked) {
  test_support::TempDir dir;
  dir.write("top/a/f", "inside");
  dir.write("secret", "hashes");
  ASSERT_EQ(::symlink("../secret", dir.path("top/out").c_str()), 0);
  ASSERT_EQ(::symlink("a/f", dir.path("top/in").c_str()), 0);
  const std::string top = dir.path("top");
  const struct {
    const char* path;
    bool inside;
  } cases[] = {{"top/a/f", true}, {"top/in", true},  {"top/out", false},
               {"top", false},    {"secret", false}, {"top/missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HeldFile held;
    EXPECT_EQ(held.hold(dir.path(c.path), top), c.inside);
    EXPECT_EQ(held.held(), c.inside);
    // Named by the user, a file is taken where it leads.
    HeldFile named;
    EXPECT_EQ(named.hold(dir.path(c.path)), std::string_view(c.path) != "top/missing");
  }

  // The worst moment: the checked link is turned to the secret just after the check.
  HeldFile held;
  ASSERT_TRUE(held.hold(dir.path("top/in"), top));
  ASSERT_EQ(::unlink(dir.path("top/in").c_str()), 0);
  ASSERT_EQ(::symlink("../secret", dir.path("top/in").c_str()), 0);
  std::ifstream read(held.path(), std::ios::binary);
  std::string got;
  std::getline(read, got);
  EXPECT_EQ(got, "inside");
}

}  // namespace
}  // namespace tincta
