// Pictures of generated files of 2,000 and 20,000 lines: the recorder, the PNG encoder
// (9-pixel cells, written to a counting sink) and the web page. Reports lines per second
// and the size of what was written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/picture_rows.h"
#include "pictures/html_writer.h"
#include "pictures/png_writer.h"

namespace {

using tincta::bench::bench_font;
using tincta::bench::record_generated_lines;

void BM_Png(benchmark::State& state) {
  bool is_default = false;
  const tincta::PsfFont font = bench_font(is_default);
  const long lines = state.range(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    tincta::PngWriter writer(font, tincta::PngLook{9, false}, [&](std::string_view b) {
      bytes += b.size();
      return true;
    });
    const std::string error = record_generated_lines(writer, lines);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["png_bytes"] = static_cast<double>(bytes);
  state.SetLabel(is_default ? "default font" : "stand-in font");
}
BENCHMARK(BM_Png)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Html(benchmark::State& state) {
  const long lines = state.range(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    tincta::HtmlWriter writer("BENCH.ASC", false, [&](std::string_view b) {
      bytes += b.size();
      return true;
    });
    const std::string error = record_generated_lines(writer, lines);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["html_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Html)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
