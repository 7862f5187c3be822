// Tincta --check in the process: the generated 200,000-line coded file (coded_gen.h,
// about 13 MB, dense with codes, so that nearly every MCI code is a problem to report)
// without and with --ansi, reporting input bytes per second; and a folder of 500 small
// generated files (30 lines each), reporting the time per file. The report is formatted
// as for standard output and then dropped, so its cost is counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/coded_gen.h"
#include "bench/sample_record.h"
#include "console/dos/dos.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "shared/tncrec.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_dir.h"
#include "check/check_command.h"
#include "viewer/viewer_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolderFiles = 500;
constexpr long kFolderLines = 30;

struct Fixture {
  tincta::test_support::TempDir dir{"tincta-check-bench"};
  std::size_t corpus_bytes = 0;
  std::size_t folder_bytes = 0;

  Fixture() {
    dir.write("TINCTA.CFG", tincta::bench::sample_config_bytes());
    const std::string corpus = tincta::bench::coded_file({.seed = 7, .lines = 200000});
    corpus_bytes = corpus.size();
    dir.write("CORPUS.ASC", corpus);
    for (int i = 0; i < kFolderFiles; ++i) {
      const std::string file = tincta::bench::coded_file(
          {.seed = static_cast<std::uint32_t>(i + 1), .lines = kFolderLines});
      folder_bytes += file.size();
      dir.write("folder/MENU" + std::to_string(i) + ".ASC", file);
    }
  }
};

const Fixture& fixture() {
  static const Fixture made;
  return made;
}

// Counts what the report would write.
struct Dropped : tincta::CheckOutput {
  std::size_t bytes = 0;
  void out(std::string_view text) override { bytes += text.size(); }
  void err(std::string_view text) override { bytes += text.size(); }
};

std::size_t check(const std::string& name, bool ansi) {
  tincta::test_support::FixedClock clock{{1994, 3, 7, 1}, {13, 7, 0, 0}};
  tincta::Dos dos(fixture().dir.root(), {}, {}, clock);
  tincta::PlainDosInterrupts interrupts;
  tincta::Multitasker multitasker{interrupts};
  tincta::ViewerState viewer{.dos = dos, .multitasker = multitasker};
  Dropped dropped;
  const std::vector<std::string> names{name};
  viewer.ansi = ansi;
  tincta::run_check(viewer, names, dropped);
  return dropped.bytes;
}

void BM_CheckCorpus(benchmark::State& state) {
  const bool ansi = state.range(0) != 0;
  std::size_t report = 0;
  for (auto _ : state) report = check("CORPUS.ASC", ansi);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fixture().corpus_bytes));
  state.counters["report_MB"] = static_cast<double>(report) / 1e6;
}
BENCHMARK(BM_CheckCorpus)
    ->ArgName("ansi")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CheckFolder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(check("folder", false));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fixture().folder_bytes));
  state.counters["per_file"] = benchmark::Counter(
      static_cast<double>(kFolderFiles),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckFolder)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
