// Tincta --png as a whole process, measured (figures are printed, never asserted):
//
//   picture_process [peer|memory|all] [--runs N] [--tincta PATH] [--ansilove PATH]
//
// peer:   Tincta --png of the bundled WELCOME.ASC beside Debian's ansilove (a peer that
//         draws ANSI art as PNG; install it for this only) on the same screen as a plain
//         ANSI file: the rows the viewer renders, written in code page 437 with SGR
//         colours. Both at 8- and 9-pixel cells, interleaved, wall time from fork to
//         wait; medians of --runs runs (9 unless said otherwise), and each one's peak
//         resident size.
// memory: Tincta --png of generated coded files of 2,000 and 20,000 lines (paging off):
//         time and peak resident size (wait4's ru_maxrss) of each.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/coded_gen.h"
#include "console/console.h"
#include "console/dos/dos.h"
#include "console/vga_look.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "pictures/recorder.h"
#include "pictures/row_sink.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_dir.h"
#include "viewer/driver.h"
#include "viewer/viewer_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string what = "all";
  std::string tincta = TINCTA_PATH;
  std::string ansilove = "/usr/bin/ansilove";
  int runs = 9;
};

using ScratchDir = tincta::test_support::TempDir;

// "WIDTHxHEIGHT" from a PNG's header.
std::string png_size(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  const auto be32 = [&](int at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
           (std::uint32_t{head[at + 2]} << 8) | head[at + 3];
  };
  return std::to_string(be32(16)) + "x" + std::to_string(be32(20));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The picture's rows as a plain ANSI file: code page 437 bytes, an SGR sequence (reset,
// bold for a bright foreground, blink, foreground, background) where the colours change,
// CR LF after a row shorter than 80 columns (a full row wraps by itself).
class AnsiFileSink final : public tincta::RowSink {
 public:
  void add_row(const tincta::Cell* cells) override {
    int end = tincta::kScreenCols;
    while (end > 0 && cells[end - 1].ch == ' ' && (cells[end - 1].attr & 0x70) == 0) --end;
    for (int x = 0; x < end; ++x) {
      const std::uint8_t attr = cells[x].attr;
      if (attr != attr_) {
        text += "\x1b[0";
        if (attr & 0x08) text += ";1";
        if (attr & 0x80) text += ";5";
        text += ";3" + std::to_string(tincta::ansi_index(attr & 7)) + ";4" +
                std::to_string(tincta::ansi_index((attr >> 4) & 7)) + "m";
        attr_ = attr;
      }
      text += static_cast<char>(cells[x].ch == 0 ? ' ' : cells[x].ch);
    }
    if (end < tincta::kScreenCols) text += "\r\n";
  }
  tincta::FileResult finish() override {
    text += "\x1b[0m";
    return {};
  }
  std::string text;

 private:
  int attr_ = -1;
};

// WELCOME.ASC as the viewer renders it for a picture, as an ANSI file.
std::string welcome_as_ansi(const fs::path& dir) {
  tincta::test_support::FixedClock clock{{1994, 3, 7, 1}, {9, 30, 15, 0}};
  tincta::Dos dos(dir.string(), {}, {"WELCOME.ASC"}, clock);
  tincta::PlainDosInterrupts interrupts;
  tincta::Multitasker multitasker{interrupts};
  tincta::ViewerState state{.dos = dos, .multitasker = multitasker};
  state.output = tincta::OutputMode::kPicture;
  AnsiFileSink sink;
  tincta::ScreenRecorder recorder(sink);
  tincta::Console console(recorder);
  tincta::MULDETECT(multitasker);
  if (tincta::run_viewer(state, console, console) != 0) throw std::runtime_error("viewer failed");
  recorder.finish_picture(console.screen());
  return sink.text;
}

void peer(const Options& o) {
  if (::access(o.ansilove.c_str(), X_OK) != 0) {
    std::printf("peer: %s is not installed (apt-get install ansilove)\n", o.ansilove.c_str());
    return;
  }
  ScratchDir dir("tincta-picbench");
  const fs::path samples = fs::path(TINCTA_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "WELCOME.ASC", dir.path() / "WELCOME.ASC");
  fs::copy_file(samples / "TINCTA.CFG", dir.path() / "TINCTA.CFG");
  dir.write("WELCOME.ANS", welcome_as_ansi(dir.path()));
  std::printf("WELCOME.ASC %ju bytes; the same screen as plain ANSI, WELCOME.ANS: %ju bytes\n",
              static_cast<std::uintmax_t>(fs::file_size(dir.path() / "WELCOME.ASC")),
              static_cast<std::uintmax_t>(fs::file_size(dir.path() / "WELCOME.ANS")));
  for (const int width : {8, 9}) {
    const std::string w = std::to_string(width);
    const std::vector<std::string> tincta = {o.tincta,       "--png", "t.png",
                                             "--font-width", w,       "WELCOME.ASC"};
    const std::vector<std::string> ansilove = {o.ansilove, "-q",    "-b",         w,
                                               "-o",       "a.png", "WELCOME.ANS"};
    std::vector<double> t_ms, a_ms;
    long t_kb = 0, a_kb = 0;
    for (int i = 0; i < o.runs; ++i) {
      const auto t = tincta::bench::run_child(tincta, dir.path());
      const auto a = tincta::bench::run_child(ansilove, dir.path());
      if (t.code != 0 || a.code != 0) {
        std::printf("a run failed: Tincta %d, ansilove %d\n", t.code, a.code);
        return;
      }
      t_ms.push_back(t.ms);
      a_ms.push_back(a.ms);
      t_kb = std::max(t_kb, t.peak_kb);
      a_kb = std::max(a_kb, a.peak_kb);
    }
    std::printf(
        "%s-pixel cells, %d runs: Tincta --png %.2f ms (peak %ld kB, %s, %ju bytes); "
        "ansilove %.2f ms (peak %ld kB, %s, %ju bytes); ratio %.2f\n",
        w.c_str(), o.runs, median(t_ms), t_kb, png_size(dir.path() / "t.png").c_str(),
        static_cast<std::uintmax_t>(fs::file_size(dir.path() / "t.png")), median(a_ms), a_kb,
        png_size(dir.path() / "a.png").c_str(),
        static_cast<std::uintmax_t>(fs::file_size(dir.path() / "a.png")),
        median(t_ms) / median(a_ms));
  }
}

void memory(const Options& o) {
  ScratchDir dir("tincta-picbench");
  fs::copy_file(fs::path(TINCTA_SOURCE_DIR) / "samples" / "TINCTA.CFG", dir.path() / "TINCTA.CFG");
  for (const long lines : {2000L, 20000L}) {
    tincta::bench::CodedFileOptions options;
    options.seed = 7;
    options.lines = lines;
    options.continuous = true;
    dir.write("BENCH.ASC", tincta::bench::coded_file(options));
    const auto out =
        tincta::bench::run_child({o.tincta, "--png", "b.png", "BENCH.ASC"}, dir.path());
    std::printf(
        "--png of %ld lines (%ju bytes): exit %d, %.0f ms, peak resident %ld kB, %ju bytes\n",
        lines, static_cast<std::uintmax_t>(fs::file_size(dir.path() / "BENCH.ASC")), out.code,
        out.ms, out.peak_kb,
        static_cast<std::uintmax_t>(
            fs::exists(dir.path() / "b.png") ? fs::file_size(dir.path() / "b.png") : 0));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      o.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--tincta" && i + 1 < argc) {
      o.tincta = argv[++i];
    } else if (arg == "--ansilove" && i + 1 < argc) {
      o.ansilove = argv[++i];
    } else if (arg == "peer" || arg == "memory" || arg == "all") {
      o.what = arg;
    } else {
      std::fprintf(stderr,
                   "usage: picture_process [peer|memory|all] [--runs N] [--tincta PATH] "
                   "[--ansilove PATH]\n");
      return 2;
    }
  }
  if (o.what != "memory") peer(o);
  if (o.what != "peer") memory(o);
  return 0;
}
