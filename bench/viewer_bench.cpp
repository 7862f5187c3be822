// Headless throughput of the whole viewer: a generated 200,000-line file of mixed codes,
// paging off from its first line (@#), through the driver, KZSTRING and the console
// model. Reports input bytes per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/coded_gen.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "shared/tncrec.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless.h"
#include "viewer/driver.h"
#include "viewer/viewer_state.h"

namespace {

namespace fs = std::filesystem;

tincta::TINCTAREC sample_record() {
  tincta::TINCTAREC rec;
  rec.HANDLE = "Sysop";
  rec.REALNAME = "John Doe";
  rec.MSGBASNAME = "General Messages";
  rec.MSGBASENUM = 1;
  rec.BBSNAME = "The Ink Pot";
  rec.CONFNAM = "Default";
  rec.LOGGEDON = 10;
  rec.DK = 100;
  rec.BAUDRATE = "2400";
  rec.CONTINUE = "|15Continue? ";
  return rec;
}

struct Fixture {
  fs::path dir;
  std::size_t bytes = 0;

  explicit Fixture(long lines) {
    dir = fs::temp_directory_path() / ("tincta-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto rec = tincta::encode_tinc_rec(sample_record());
    std::ofstream(dir / "TINCTA.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.data()), static_cast<long>(rec.size()));
    tincta::bench::CodedFileOptions options;
    options.seed = 7;
    options.lines = lines;
    options.continuous = true;
    const std::string file = tincta::bench::coded_file(options);
    bytes = file.size();
    std::ofstream(dir / "BENCH.ASC", std::ios::binary).write(file.data(), static_cast<long>(bytes));
  }
  ~Fixture() { fs::remove_all(dir); }
};

void BM_ViewerHeadless(benchmark::State& state) {
  static Fixture fixture(state.range(0));
  tincta::test_support::FixedClock clock{{1994, 3, 7, 1}, {13, 7, 0, 0}};
  for (auto _ : state) {
    tincta::Dos dos(fixture.dir.string(), {}, {"BENCH.ASC"}, clock);
    tincta::PlainDosInterrupts interrupts;
    tincta::Multitasker multitasker{interrupts};
    tincta::ViewerState viewer{.dos = dos, .multitasker = multitasker};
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
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
