// Peak memory of a PNG or a web page of a generated file: `picture_memory LINES [png|html]`
// writes the picture of LINES generated lines to /dev/null and prints the time taken and
// the peak resident size (ru_maxrss) of this process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "bench/picture_rows.h"
#include "pictures/html_writer.h"
#include "pictures/png_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture_memory LINES [png|html]\n");
    return 2;
  }
  const long lines = std::strtol(argv[1], nullptr, 10);
  const bool html = argc > 2 && std::string_view(argv[2]) == "html";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen("/dev/null", "wb"), std::fclose);
  if (!out) return 1;
  bool is_default = false;
  const tincta::PsfFont font = tincta::bench::bench_font(is_default);
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  if (html) {
    tincta::HtmlWriter writer("BENCH.ASC", false, tincta::file_byte_sink(out.get()));
    error = tincta::bench::record_generated_lines(writer, lines);
  } else {
    tincta::PngWriter writer(font, tincta::PngLook{9, false}, tincta::file_byte_sink(out.get()));
    error = tincta::bench::record_generated_lines(writer, lines);
  }
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s of %ld lines (%s): %.0f ms, peak resident %ld kB\n", html ? "page" : "PNG", lines,
              is_default ? "default font" : "stand-in font", ms.count(), usage.ru_maxrss);
  return 0;
}
