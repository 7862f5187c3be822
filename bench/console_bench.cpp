// Headless throughput of the console's ANSI mode: generated art with every cell its own
// SGR sequence (ansi_gen.h), written a line at a time as the viewer writes it; and plain
// text without escapes with the mode off and on, which must cost the same. Reports input
// bytes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ansi_gen.h"
#include "console/console.h"
#include "tests/support/headless.h"

namespace {

// The buffer cut after each line feed, as a line reader hands out lines.
std::vector<std::string_view> Lines(const std::string& text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
    lines.emplace_back(text.data() + start, stop - start);
    start = stop;
  }
  return lines;
}

void write_all(benchmark::State& state, const std::string& text, bool ansi) {
  const std::vector<std::string_view> lines = Lines(text);
  for (auto _ : state) {
    tincta::HeadlessBackend backend;
    tincta::Console console(backend);
    console.Window(1, 1, 80, 24);
    console.set_ansi(ansi);
    for (const std::string_view line : lines) console.write(line);
    benchmark::DoNotOptimize(console.screen().at(0, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void BM_AnsiArt(benchmark::State& state) {
  static const std::string art = tincta::bench::ansi_art({.seed = 7, .rows = state.range(0)});
  write_all(state, art, true);
}
BENCHMARK(BM_AnsiArt)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PlainText(benchmark::State& state) {
  static const std::string text = [] {
    std::string lines;
    for (int i = 0; i < 200000; ++i) {
      lines += "A line of a bulletin as boards show them, without any escape. ";
      lines += std::to_string(i);
      lines += "\r\n";
    }
    return lines;
  }();
  write_all(state, text, state.range(0) != 0);
}
BENCHMARK(BM_PlainText)
    ->ArgName("ansi")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
