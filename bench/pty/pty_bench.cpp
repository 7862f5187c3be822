// The viewer on a real pseudo-terminal, measured (figures are printed, never asserted):
//
//   pty_bench [bytes|memory|paced|all] [--runs N] [--pages N] [--big-mb N] [--tincta PATH]
//
// bytes:  bytes sent to the terminal per page of 24 generated coloured lines, Enter at
//         each Continue prompt, counted after start-up and the first page; beside them
//         what an ncurses program (curses_pager) paging the same lines sends.
// memory: peak resident memory of the viewer for a 1 MB and a big generated file
//         (500 MB unless --big-mb says otherwise), once on a terminal with paging off
//         (read from /proc while a pause prompt at the end of the file holds the viewer)
//         and once with its output going to /dev/null (wait4's ru_maxrss).
// paced: a 2,400-byte file at --baud 9600, on the terminal (the time until a pause prompt
//         after its last byte, less the same run's time unpaced; the viewer's processor
//         time then, the bytes sent to the terminal a second of pacing and how many more
//         than unpaced) and into
//         /dev/null (the run's time less the unpaced run's); and the GIF of
//         samples/ART.ANS at 2400 bits a second (its size, the time to make it).
// Medians of --runs runs (5 unless said otherwise). COLORTERM is unset, so the colours
// go out as sixteen-colour SGR.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/coded_gen.h"
#include "shared/tncrec.h"
#include "tests/e2e/pty_harness.h"
#include "tools/samplecfg/sample_values.h"

namespace {

namespace fs = std::filesystem;
using tincta::e2e::ProgramSpec;
using tincta::e2e::PtySession;
using tincta::e2e::TerminalEmulator;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPageLines = 24;
// The prompts of the benchmark's TINCTA.CFG, and what they show without their codes.
const std::string kContinue = "|11More |03(|15Y|03/|15n|03/|15c|03)|11? |07";
const std::string kContinueShown = "More (Y/n/c)?";
const std::string kPause = "|11[|15Pause|11] |03Press any key to go on...|07";
const std::string kPauseShown = "[Pause] Press any key to go on...";

struct Options {
  std::string what = "all";
  std::string tincta = TINCTA_PATH;
  int runs = 5;
  int pages = 60;
  long big_mb = 500;
};

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "tincta-ptybench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    tincta::SubstitutionValues values = tincta::sample_values();
    values.MCONTINUE = kContinue;
    values.MPAUSE = kPause;
    const auto rec = tincta::encode_tinc_rec(tincta::record_from_values(values));
    std::ofstream(path_ / "TINCTA.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.data()), static_cast<long>(rec.size()));
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Marker(long line) {
  char text[16];
  std::snprintf(text, sizeof text, "%06ld ", line);
  return text;
}

ProgramSpec Viewer(const Options& options, const ScratchDir& dir, const std::string& file) {
  ProgramSpec spec;
  spec.argv = {options.tincta, file};
  spec.cwd = dir.path().string();
  return spec;
}

// --- bytes per page -------------------------------------------------------------------

// Each line starts with its number, so a page is known by the number of its last line.
std::string paged_file(long lines) {
  std::uint32_t state = 11;
  std::string out;
  for (long i = 1; i <= lines; ++i) {
    out += Marker(i);
    out += tincta::bench::coded_line(state, true);
    out += "\r\n";
  }
  return out;
}

// The Continue prompt after the page that ends with line `last`.
bool prompt_after_line(const TerminalEmulator& t, long last) {
  if (t.row_text(kPageLines - 1) != kContinueShown) return false;
  const std::string marker = Marker(last);
  for (int y = 0; y < kPageLines - 1; ++y) {
    if (t.row_text(y).starts_with(marker)) return true;
  }
  return false;
}

struct BytesRun {
  double per_page = 0;
  double stream_per_page = 0;
  double curses_per_page = 0;
};

// Bytes per page of a program that shows a page ending in line kPageLines first, then one
// page per Enter: counted from the second page's Enter to the last page's prompt.
double page_bytes(const ProgramSpec& spec, int pages, const std::string& what) {
  PtySession s(spec);
  if (!s.wait_until([](const TerminalEmulator& t) { return prompt_after_line(t, kPageLines); },
                    60s)) {
    throw std::runtime_error(what + ": no first prompt:\n" + s.screen().dump());
  }
  s.reset_byte_count();
  for (int page = 2; page <= pages + 1; ++page) {
    s.send("\r");
    const long last = static_cast<long>(page) * kPageLines;
    if (!s.wait_until([last](const TerminalEmulator& t) { return prompt_after_line(t, last); },
                      60s)) {
      throw std::runtime_error(what + ": no prompt after page " + std::to_string(page) + ":\n" +
                               s.screen().dump());
    }
  }
  const double per_page = static_cast<double>(s.bytes_written()) / pages;
  s.send("n");
  s.wait_exit(60s);
  return per_page;
}

BytesRun measure_bytes_per_page(const Options& options) {
  ScratchDir dir;
  const long lines = static_cast<long>(options.pages + 1) * kPageLines;
  const std::string file = paged_file(lines);
  std::ofstream(dir.path() / "PAGES.ASC", std::ios::binary)
      .write(file.data(), static_cast<long>(file.size()));
  BytesRun run;
  run.per_page = page_bytes(Viewer(options, dir, "PAGES.ASC"), options.pages, "the viewer");
  // The same lines as the plain stream that the viewer writes into a file.
  ProgramSpec stream = Viewer(options, dir, "PAGES.ASC");
  stream.stdout_path = (dir.path() / "PAGES.ans").string();
  {
    PtySession s(stream);
    s.wait_exit(60s);
  }
  run.stream_per_page = static_cast<double>(fs::file_size(stream.stdout_path)) /
                        static_cast<double>(lines) * kPageLines;
  // An ncurses program paging those lines the same way.
  ProgramSpec curses;
  curses.argv = {CURSES_PAGER_PATH, stream.stdout_path};
  curses.cwd = dir.path().string();
  run.curses_per_page = page_bytes(curses, options.pages, "the ncurses pager");
  return run;
}

void run_bytes(const Options& options) {
  std::vector<double> per_page, stream, curses;
  for (int i = 0; i < options.runs; ++i) {
    const BytesRun run = measure_bytes_per_page(options);
    per_page.push_back(run.per_page);
    stream.push_back(run.stream_per_page);
    curses.push_back(run.curses_per_page);
    std::printf("  run %d: %.0f bytes/page, ncurses %.0f\n", i + 1, run.per_page,
                run.curses_per_page);
  }
  std::printf("bytes per page (%d pages of %d lines, Enter at each prompt): median %.0f\n",
              options.pages, kPageLines, Median(per_page));
  std::printf("  an ncurses program paging the same lines: %.0f bytes/page (viewer/ncurses %.2f)\n",
              Median(curses), Median(per_page) / Median(curses));
  std::printf("  the same lines as a plain SGR stream: %.0f bytes/page\n", Median(stream));
}

// --- peak memory ----------------------------------------------------------------------

// A continuous file (@# on its first line) of about `bytes`, written in pieces so that
// this process never holds it; `pause_at_end` adds a last line that calls the pause prompt.
void write_big_file(const fs::path& path, std::uint64_t bytes, bool pause_at_end) {
  std::ofstream out(path, std::ios::binary);
  std::uint32_t state = 5;
  std::string chunk;
  std::uint64_t written = 0;
  bool first = true;
  while (written < bytes) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) {
      if (first) chunk += "@#";
      first = false;
      chunk += tincta::bench::coded_line(state, true);
      chunk += "\r\n";
    }
    out.write(chunk.data(), static_cast<long>(chunk.size()));
    written += chunk.size();
  }
  if (pause_at_end) out << "last line@9\r\n";
}

long vm_hwm_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct TerminalPeak {
  long kb = -1;
  double seconds = 0;
  std::size_t bytes_sent = 0;  // to the terminal, start-up included
};

// On the terminal, paging off: the peak once the whole file has gone through.
TerminalPeak peak_on_terminal(const Options& options, const ScratchDir& dir,
                              const std::string& file) {
  const auto start = Clock::now();
  PtySession s(Viewer(options, dir, file));
  if (!s.wait_for_text(kPauseShown, 30min)) {
    throw std::runtime_error("the pause prompt at the end never came:\n" + s.screen().dump());
  }
  TerminalPeak peak{vm_hwm_kb(s.pid()), seconds_since(start), s.bytes_written()};
  s.send(" ");
  s.wait_exit(60s);
  return peak;
}

// Output to /dev/null: the largest resident size of the child, exec included.
long peak_into_dev_null(const std::vector<std::string>& argv, const fs::path& cwd) {
  return tincta::bench::run_child(argv, cwd).peak_kb;
}

void run_memory(const Options& options) {
  struct Size {
    const char* name;
    std::uint64_t bytes;
  };
  const Size sizes[] = {{"1 MB", 1ull << 20},
                        {"big", static_cast<std::uint64_t>(options.big_mb) << 20}};
  const long floor_kb = peak_into_dev_null({"/bin/true"}, fs::temp_directory_path());
  std::printf("peak memory (floor of a fork and exec from this runner: %ld kB)\n", floor_kb);
  for (const Size& size : sizes) {
    ScratchDir dir;
    const auto made = Clock::now();
    write_big_file(dir.path() / "PAUSED.ASC", size.bytes, true);
    write_big_file(dir.path() / "PLAIN.ASC", size.bytes, false);
    const double generated = seconds_since(made);
    std::vector<double> terminal_kb, terminal_s, terminal_sent, null_kb;
    for (int i = 0; i < options.runs; ++i) {
      const TerminalPeak peak = peak_on_terminal(options, dir, "PAUSED.ASC");
      terminal_kb.push_back(static_cast<double>(peak.kb));
      terminal_s.push_back(peak.seconds);
      terminal_sent.push_back(static_cast<double>(peak.bytes_sent));
      null_kb.push_back(
          static_cast<double>(peak_into_dev_null({options.tincta, "PLAIN.ASC"}, dir.path())));
    }
    const double mb = static_cast<double>(fs::file_size(dir.path() / "PLAIN.ASC")) / (1 << 20);
    std::printf("  %s file (%.1f MB, generated in %.1f s):\n", size.name, mb, generated);
    std::printf(
        "    on a terminal, paging off: peak %.0f kB, whole file shown in %.2f s "
        "(%.0f MB/s), %.0f kB sent to the terminal\n",
        Median(terminal_kb), Median(terminal_s), mb / Median(terminal_s),
        Median(terminal_sent) / 1024);
    std::printf("    output to /dev/null:       peak %.0f kB\n", Median(null_kb));
  }
}

// --- pacing ---------------------------------------------------------------------------

// Processor time (user and system) of a process still running.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct PacedRun {
  double seconds = 0;  // until the pause prompt
  double cpu = 0;
  std::size_t bytes_sent = 0;
};

PacedRun paced_on_terminal(const Options& options, const ScratchDir& dir,
                           const std::vector<std::string>& speed) {
  ProgramSpec spec = Viewer(options, dir, "PACED.ASC");
  spec.argv.insert(spec.argv.begin() + 1, speed.begin(), speed.end());
  const auto start = Clock::now();
  PtySession s(spec);
  if (!s.wait_for_text(kPauseShown, 60s))
    throw std::runtime_error("no pause prompt after the paced file:\n" + s.screen().dump());
  PacedRun run{seconds_since(start), cpu_seconds(s.pid()), s.bytes_written()};
  s.send(" ");
  s.wait_exit(60s);
  return run;
}

void run_paced(const Options& options) {
  ScratchDir dir;
  // 2,400 bytes: 20 lines of 118 characters and their line ends; then the pause prompt,
  // whose code counts nothing.
  std::string file;
  for (int i = 0; i < 20; ++i) file += std::string(118, static_cast<char>('a' + i)) + "\r\n";
  const std::size_t bytes = file.size();
  std::ofstream(dir.path() / "PACED.ASC", std::ios::binary) << file << "@9\r\n";
  std::ofstream(dir.path() / "STREAM.ASC", std::ios::binary) << file;
  std::vector<double> terminal, cpu, sent, extra, stream;
  for (int i = 0; i < options.runs; ++i) {
    const PacedRun unpaced = paced_on_terminal(options, dir, {});
    const PacedRun paced = paced_on_terminal(options, dir, {"--baud", "9600"});
    const double pacing = paced.seconds - unpaced.seconds;
    terminal.push_back(pacing);
    cpu.push_back(paced.cpu / paced.seconds * 100);
    sent.push_back(static_cast<double>(paced.bytes_sent) / pacing);
    extra.push_back(static_cast<double>(paced.bytes_sent) -
                    static_cast<double>(unpaced.bytes_sent));
    const double plain = tincta::bench::run_child({options.tincta, "STREAM.ASC"}, dir.path()).ms;
    const tincta::bench::ChildRun piped =
        tincta::bench::run_child({options.tincta, "--baud", "9600", "STREAM.ASC"}, dir.path());
    stream.push_back((piped.ms - plain) / 1000);
  }
  std::printf("a %zu-byte file at 9600 bits/s (the line's time: %.2f s):\n", bytes,
              static_cast<double>(bytes) * 10 / 9600);
  std::printf(
      "  on a terminal: %.3f s more than unpaced; processor %.1f%% of the run; "
      "%.0f bytes sent to the terminal a second of pacing, %.0f more in all than "
      "unpaced\n",
      Median(terminal), Median(cpu), Median(sent), Median(extra));
  std::printf("  into /dev/null: %.3f s more than unpaced\n", Median(stream));

  const fs::path art = fs::path(SAMPLES_DIR) / "ART.ANS";
  std::vector<double> made;
  std::uintmax_t size = 0;
  for (int i = 0; i < options.runs; ++i) {
    const tincta::bench::ChildRun run =
        tincta::bench::run_child({options.tincta, "--ansi", "--baud", "2400", "--gif",
                                  (dir.path() / "art.gif").string(), art.string()},
                                 fs::path(SAMPLES_DIR));
    if (run.code != 0) throw std::runtime_error("the GIF of ART.ANS failed");
    made.push_back(run.ms);
    size = fs::file_size(dir.path() / "art.gif");
  }
  std::printf(
      "the GIF of ART.ANS (%ju bytes, %.1f s on the line at 2400 bits/s): %ju bytes, "
      "made in %.0f ms\n",
      static_cast<std::uintmax_t>(fs::file_size(art)),
      static_cast<double>(fs::file_size(art)) * 10 / 2400, size, Median(made));
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--runs" && has_value) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--pages" && has_value) {
      options.pages = std::max(50, std::atoi(argv[++i]));
    } else if (arg == "--big-mb" && has_value) {
      options.big_mb = std::max(1L, std::atol(argv[++i]));
    } else if (arg == "--tincta" && has_value) {
      options.tincta = argv[++i];
    } else if (arg == "bytes" || arg == "memory" || arg == "paced" || arg == "all") {
      options.what = arg;
    } else {
      throw std::runtime_error(
          "usage: pty_bench [bytes|memory|paced|all] [--runs N] [--pages N] [--big-mb N] "
          "[--tincta PATH]");
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = Parse(argc, argv);
    ::unsetenv("COLORTERM");
    if (options.what == "bytes" || options.what == "all") run_bytes(options);
    if (options.what == "memory" || options.what == "all") run_memory(options);
    if (options.what == "paced" || options.what == "all") run_paced(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pty_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
