// The file paced as a serial line delivers it, against the headless back end's clock (its
// delays, never slept): the time a file takes on the terminal and on the stream, what
// counts as the line's bytes, frames, the file's own speed, the caller's speed, keys.
#include "viewer/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "tests/viewer/viewer_rig.h"
#include "viewer/driver.h"

namespace tincta {
namespace {

using testing_rig::record_bytes;
using testing_rig::ViewerWorld;

TINCTAREC Record(const std::string& baud = "2400") {
  TINCTAREC rec;
  rec.HANDLE = "Handle";  // 6 characters
  rec.BBSNAME = "Brass";  // 5
  rec.BAUDRATE = baud;
  rec.CONTINUE = "More?";
  rec.PAUSE = "Paused";
  return rec;
}

// The viewer on a headless terminal or stream, FILE.ASC holding `file`.
struct PacedRun : ViewerWorld {
  PacedRun(const std::string& file, bool stream, const std::string& baud = "2400")
      : ViewerWorld({"FILE.ASC"}) {
    dir.write("TINCTA.CFG", record_bytes(Record(baud)));
    dir.write("FILE.ASC", file);
    backend = stream ? std::make_unique<HeadlessBackend>(HeadlessBackend::Stream{})
                     : std::make_unique<HeadlessBackend>();
    state.output = stream ? OutputMode::kStream : OutputMode::kTerminal;
  }
  int run() {
    Console console(*backend);
    const int code = run_viewer(state, console, console);
    console.finish();
    shown = backend->is_stream() ? backend->streamed() : screen_dump(console.screen());
    return code;
  }
  std::unique_ptr<HeadlessBackend> backend;
  std::string shown;  // the stream, or the screen at the end
};

// `n` bytes of the file: lines of 118 characters and their CR LF, fewer than 24 of them.
std::string FileOf(std::size_t n) {
  std::string file;
  while (file.size() + 120 <= n) file += std::string(118, 'x') + "\r\n";
  if (file.size() < n) file += std::string(n - file.size() - 2, 'y') + "\r\n";
  return file;
}

TEST(Pacing, AFileTakesTenBitsAByteAtTheLineSpeedOnTheTerminalAndOnTheStream) {
  struct Case {
    long baud;
    std::size_t bytes;
    long ms;
  };
  const Case cases[] = {{9600, 2400, 2500}, {2400, 240, 1000}, {300, 60, 2000}, {921600, 2304, 25}};
  for (const bool stream : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.baud) + (stream ? " on the stream" : " on the terminal"));
      PacedRun r(FileOf(c.bytes), stream);
      r.state.baud = c.baud;
      EXPECT_EQ(r.run(), 0);
      EXPECT_EQ(r.backend->delay_ms_total(), c.ms);
      // A frame every kFrameMs while bytes come, or one a byte where a byte takes longer;
      // each frame one delay.
      const long frames =
          std::min<long>((c.ms + kFrameMs - 1) / kFrameMs, static_cast<long>(c.bytes));
      EXPECT_GE(r.backend->delays(), frames - 1);
      EXPECT_LE(r.backend->delays(), frames + 1);
    }
  }
}

TEST(Pacing, TheScreenAndTheStreamAreWhatTheyAreUnpaced) {
  const std::string file = "|14Hello @A\r\n\x1b[1mnot ansi^8 here@M+@c\r\n" + FileOf(900);
  for (const bool stream : {false, true}) {
    PacedRun unpaced(file, stream);
    PacedRun paced(file, stream);
    paced.state.baud = 1200;
    EXPECT_EQ(unpaced.run(), 0);
    EXPECT_EQ(paced.run(), 0);
    EXPECT_EQ(paced.shown, unpaced.shown);
    EXPECT_GT(paced.backend->delays(), 10);
  }
}

TEST(Pacing, TheLineCarriesTheFilesBytesWithEachMciCodeAsItsValue) {
  struct Case {
    const char* line;
    std::size_t bytes;  // with the line end
  };
  const Case cases[] = {
      {"abc", 5},
      {"|14abc", 8},  // a colour code is three bytes of the file
      {"^1abc", 7},
      {"|xabc", 7},          // a stray pipe and its character
      {"@Aabc", 6 + 3 + 2},  // the handle
      {"@c!", 5 + 1 + 2},
      {"@#abc", 5},  // paging off shows nothing
      {"", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PacedRun r(std::string(c.line) + "\r\n", true);
    r.state.baud = 1000;  // 10 ms a byte
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.backend->delay_ms_total(), static_cast<long>(c.bytes) * 10);
  }
}

TEST(Pacing, AFrameComesOnlyWhenABytesTimeHasCome) {
  // 50 bits a second: a byte every 200 ms, one frame each, none between.
  PacedRun r("abcd\r\n", false);
  r.state.baud = 50;
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.backend->delay_ms_total(), 1200);
  EXPECT_EQ(r.backend->delays(), 6);
}

TEST(Pacing, TheFilesOwnSpeedActsWithAnsiWithOrWithoutBaud) {
  const std::string file =
      "\x1b[0;4*r" + std::string(240, 'a') + "\x1b[*r" + std::string(2000, 'b');
  struct Case {
    long baud;
    long ms;
  };
  // Unpaced until the sequence; 240 bytes and the 4 of the next sequence at 2400; the rest
  // as fast as can be. With --baud 300 the sequence's own 7 bytes take their time first.
  for (const Case c : {Case{0, (240 + 4) * 10 * 1000 / 2400}, Case{300, 233 + 1017}}) {
    SCOPED_TRACE(c.baud);
    PacedRun r(file + "\r\n", false);
    r.state.ansi = true;
    r.state.baud = c.baud;
    EXPECT_EQ(r.run(), 0);
    EXPECT_NEAR(r.backend->delay_ms_total(), c.ms, 2);
  }
  PacedRun without_ansi(file + "\r\n", false);
  EXPECT_EQ(without_ansi.run(), 0);
  EXPECT_EQ(without_ansi.backend->delay_ms_total(), 0) << "the sequence shows as glyphs";
}

// (With --ansi a stream shows the screen as text: see the pictures' tests.)
TEST(Pacing, AWaitCodeWaitsWhereTheOutputIsWatchedOrPacedAtALineSpeed) {
  struct Case {
    const char* name;
    bool stream;
    bool ansi;
    long baud;
    const char* before;  // what the file holds ahead of the line with the wait
    bool waits;
  };
  const Case cases[] = {
      {"terminal", false, false, 0, "", true},
      {"terminal, --ansi", false, true, 0, "", true},
      {"terminal, the file's speed back to none", false, true, 0, "\x1b[0;4*rab\x1b[*r", true},
      {"stream", true, false, 0, "", false},
      {"stream, --baud", true, false, 1000, "", true},
  };
  // The time the wait added: the delays with it less the delays without it.
  const auto delay_ms = [](const Case& c, const std::string& line) {
    PacedRun r(c.before + line + "\r\n", c.stream);
    r.state.ansi = c.ansi;
    r.state.baud = c.baud;
    EXPECT_EQ(r.run(), 0);
    return r.backend->delay_ms_total();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing_rig::wait_added(delay_ms(c, "a@8b") - delay_ms(c, "ab")),
              c.waits ? "the wait" : "none");
  }
}

TEST(Pacing, TheCallersSpeedIsTinctaCfgsBaudRateAndOneThatIsNoSpeedIsNamed) {
  for (const char* baud : {"4800", " 4800 "}) {  // a field of the record, maybe with blanks
    SCOPED_TRACE(baud);
    PacedRun r(FileOf(480), false, baud);
    r.state.baud = kCallersBaud;
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.backend->delay_ms_total(), 1000);
  }

  for (const char* baud : {"FAST", "", "0", "N/A"}) {
    SCOPED_TRACE(baud);
    PacedRun bad(FileOf(480), false, baud);
    bad.state.baud = kCallersBaud;
    Console console(*bad.backend);
    EXPECT_EQ(run_viewer(bad.state, console, console), 1);
    EXPECT_TRUE(screen_shows(console.screen(),
                             "TINCTA.CFG's BAUDRATE \"" + std::string(baud) + "\" is no line"))
        << screen_dump(console.screen());
    EXPECT_EQ(bad.backend->delays(), 0);
  }
}

// Waiting for a key takes the clock on: the line goes on from then, not in a rush.
struct SlowKeys : HeadlessBackend {
  KeyInput read_key() override {
    advance_clock(10'000);
    return HeadlessBackend::read_key();
  }
  void delay(int ms) override {
    HeadlessBackend::delay(ms);
    if (++delays_seen == break_after) press_break_now();
  }
  int delays_seen = 0;
  int break_after = -1;
};

std::string Lines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "line " + std::to_string(100 + i) + "\r\n";  // 10 bytes
  return out;
}

TEST(Pacing, KeysTypedWhilePacedWaitForTheNextPromptAndTheLineGoesOnAfterIt) {
  ViewerWorld w({"FILE.ASC"});
  w.dir.write("TINCTA.CFG", record_bytes(Record()));
  w.dir.write("FILE.ASC", Lines(30));
  w.state.baud = 1000;  // 100 ms a line
  SlowKeys backend;
  backend.push_keys("y");  // typed before the first page has come
  Console console(backend);
  EXPECT_EQ(run_viewer(w.state, console, console), 0);
  EXPECT_EQ(backend.keys_left(), 0u) << "the Continue prompt took the key";
  EXPECT_EQ(backend.delay_ms_total(), 3000) << "30 lines in their time, the wait apart";
  EXPECT_EQ(backend.clock_ms(), 13000);
}

TEST(Pacing, CtrlBreakWhilePacedEndsAtOnceWith255) {
  ViewerWorld w({"FILE.ASC"});
  w.dir.write("TINCTA.CFG", record_bytes(Record()));
  w.dir.write("FILE.ASC", Lines(20));
  w.state.baud = 1000;
  SlowKeys backend;
  backend.break_after = 5;
  Console console(backend);
  EXPECT_EQ(run_viewer(w.state, console, console), 255);
  EXPECT_EQ(backend.delays(), 5);
  EXPECT_TRUE(screen_shows(console.screen(), "^C"));
}

TEST(ParseBaud, TakesDecimalSpeedsFrom50To921600) {
  EXPECT_EQ(parse_baud("2400"), 2400);
  EXPECT_EQ(parse_baud("50"), 50);
  EXPECT_EQ(parse_baud("921600"), 921600);
  for (const char* bad : {"", " ", " 2400", "2400 ", "49", "921601", "0", "-2400", "+2400", "24OO",
                          "2400bps", "99999999999999999999"})
    EXPECT_EQ(parse_baud(bad), std::nullopt) << bad;
  EXPECT_EQ(read_line_speed("caller"), kCallersBaud);
  EXPECT_EQ(read_line_speed("Caller"), std::nullopt);
}

}  // namespace
}  // namespace tincta
