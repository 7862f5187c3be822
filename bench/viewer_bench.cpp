// Headless throughput of the whole viewer: a generated file through the driver, KZSTRING
// and the console model, paging off from its first line (@#), in the default mode and
// with escape sequences acting (--ansi). Two corpora: 200,000 lines of mixed codes, and
// 20,000 rows of dense ANSI art (every cell its own SGR, cursor moves now and then).
// Reports input bytes per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ansi_gen.h"
#include "bench/coded_gen.h"
#include "bench/sample_record.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "shared/tncrec.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"
#include "viewer/driver.h"
#include "viewer/viewer_state.h"

namespace {

namespace fs = std::filesystem;

enum Corpus : int { kCoded = 0, kAnsiArt = 1 };

std::string corpus_file(int corpus, long lines) {
  if (corpus == kAnsiArt) return "@#\r\n" + tincta::bench::ansi_art({.seed = 7, .rows = lines});
  tincta::bench::CodedFileOptions options;
  options.seed = 7;
  options.lines = lines;
  options.continuous = true;
  return tincta::bench::coded_file(options);
}

struct Fixture {
  tincta::test_support::TempDir dir{"tincta-bench"};
  std::size_t bytes = 0;

  Fixture(int corpus, long lines) {
    dir.write("TINCTA.CFG", tincta::bench::sample_config_bytes());
    const std::string file = corpus_file(corpus, lines);
    bytes = file.size();
    dir.write("BENCH.ASC", file);
  }
};

void BM_ViewerHeadless(benchmark::State& state) {
  static Fixture coded(kCoded, 200000);
  static Fixture art(kAnsiArt, 20000);
  const Fixture& fixture = state.range(0) == kAnsiArt ? art : coded;
  tincta::test_support::FixedClock clock{{1994, 3, 7, 1}, {13, 7, 0, 0}};
  for (auto _ : state) {
    tincta::Dos dos(fixture.dir.root(), {}, {"BENCH.ASC"}, clock);
    tincta::PlainDosInterrupts interrupts;
    tincta::Multitasker multitasker{interrupts};
    tincta::ViewerState viewer{.dos = dos, .multitasker = multitasker};
    viewer.ansi = state.range(1) != 0;
    tincta::HeadlessBackend backend;
    tincta::Console console(backend);
    tincta::MULDETECT(multitasker);
    const int code = tincta::run_viewer(viewer, console, console);
    if (code != 0) state.SkipWithError("the viewer did not end with exit code 0");
    benchmark::DoNotOptimize(console.screen().at(0, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fixture.bytes));
}
BENCHMARK(BM_ViewerHeadless)
    ->ArgNames({"art", "ansi"})
    ->Args({kCoded, 0})
    ->Args({kCoded, 1})
    ->Args({kAnsiArt, 0})
    ->Args({kAnsiArt, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
