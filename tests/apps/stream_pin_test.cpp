// The plain stream byte for byte: what the viewer writes into a file, with and without
// --ansi, for the bundled samples (against golden files) and for a generated file dense
// with every kind of code, glyph and control byte (against the digest of its stream).
// Anything that makes the stream faster must leave these as they are; with
// TINCTA_UPDATE_GOLDENS=1 in the environment the golden files are written anew.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/vt/terminal.h"
#include "pictures/picture_run.h"
#include "pictures/screen_text.h"
#include "tests/support/files.h"
#include "tests/viewer/viewer_rig.h"
#include "viewer/driver.h"

namespace tincta {
namespace {

// The viewer's stream of `file` (FILE.ASC beside the bundled TINCTA.CFG), in colour.
std::string stream_of(const std::string& file, bool ansi) {
  testing_rig::ViewerWorld world({"FILE.ASC"});
  world.dir.write("TINCTA.CFG",
                  test_support::read_file(test_support::source_path("samples/TINCTA.CFG")));
  world.dir.write("FILE.ASC", file);
  world.state.ansi = ansi;
  std::string out;
  std::string messages;
  const auto collect = [](std::string& into) {
    return [&into](std::string_view bytes) {
      into += bytes;
      return 0;
    };
  };
  MULDETECT(world.multitasker);
  if (ansi) {
    ScreenTextSink text([&out](std::string_view bytes) {
      out += bytes;
      return true;
    });
    const RecordedRun run = record_viewer(world.state, OutputMode::kScreenText, text);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.written.ok()) << run.written.reason;
    return out;
  }
  world.state.output = OutputMode::kStream;
  std::unique_ptr<Backend> out_backend = open_stream_backend(collect(out), true);
  std::unique_ptr<Backend> err_backend = open_stream_backend(collect(messages), false);
  {
    Console console(*out_backend);
    Console errors(*err_backend);
    EXPECT_EQ(run_viewer(world.state, console, errors), 0);
    errors.finish();
    console.finish();
  }
  out_backend.reset();
  EXPECT_EQ(messages, "");
  return out;
}

std::string golden(const std::string& name, const std::string& fresh) {
  const std::filesystem::path path = test_support::source_path("tests/apps/golden/" + name);
  const char* update = std::getenv("TINCTA_UPDATE_GOLDENS");
  if (update != nullptr && std::string_view(update) == "1")
    std::ofstream(path, std::ios::binary) << fresh;
  return test_support::read_file(path);
}

TEST(StreamPinned, TheBundledSamplesStreamAsTheirGoldenFiles) {
  for (const char* sample : {"WELCOME.ASC", "ART.ANS", "ICEART.ANS"}) {
    const std::string file =
        test_support::read_file(test_support::source_path(std::string("samples/") + sample));
    for (const bool ansi : {false, true}) {
      const std::string name = std::string(sample) + (ansi ? ".ansi" : ".stream");
      const std::string fresh = stream_of(file, ansi);
      EXPECT_EQ(fresh, golden(name, fresh)) << name;
    }
  }
}

// Lines of words, colour codes of every form (good and bad), MCI codes (but the date and
// time, which are the day's, and the wait, which waits), glyphs of every byte but Ctrl-Z, escape
// sequences, lone line ends and lines longer than the viewer takes, in an order a seeded generator
// picks.
std::string generated_file() {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state](std::uint32_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33) % n;
  };
  static constexpr std::array<std::string_view, 8> kWords = {
      "board ", "welcome ", "the ", "files ", "message ", "door ", "sysop ", "x"};
  static constexpr std::string_view kCaret = "0123456789ABz^";
  static constexpr std::string_view kMci = "ABCIJLMNWXcdefhi01234567#!&~opqz@|";
  static constexpr std::array<std::string_view, 8> kEscapes = {
      "\x1b[1;31m", "\x1b[0m", "\x1b[5C", "\x1b[K", "\x1b[2J", "\x1b[44;33;5m", "\x1b[s", "\x1b[u"};
  std::string file;
  for (int line = 0; line < 3000; ++line) {
    const std::uint32_t length = next(12) == 0 ? 300 : 10 + next(70);
    std::string text;
    while (text.size() < length) {
      switch (next(9)) {
        case 0:
        case 1:
          text += kWords[next(kWords.size())];
          break;
        case 2:
          text += '|';
          text += static_cast<char>('0' + next(3));
          text += static_cast<char>(next(8) == 0 ? 'x' : '0' + next(10));
          break;
        case 3:
          text += next(6) == 0 ? '\x03' : '^';
          text += kCaret[next(kCaret.size())];
          break;
        case 4:
          text += '@';
          text += kMci[next(kMci.size())];
          break;
        case 5:
          text += static_cast<char>(0x80 + next(128));
          break;
        case 6: {
          const auto control = static_cast<char>(1 + next(31));
          if (control != 26) text += control;
          break;
        }
        case 7:
          text += kEscapes[next(kEscapes.size())];
          break;
        default: {
          const auto glyph = static_cast<char>(0x20 + next(95));
          text += glyph == '@' ? '.' : glyph;  // an MCI code picks what follows it
          break;
        }
      }
    }
    file += text;
    const std::uint32_t end = next(20);
    file += end == 0 ? "\r" : end == 1 ? "\n" : "\r\n";
  }
  return file;
}

// FNV-1a, 64 bits, in hex.
std::string digest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

TEST(StreamPinned, AGeneratedFileOfEveryKindOfCodeStreamsAsPinned) {
  const std::string file = generated_file();
  EXPECT_EQ(digest(stream_of(file, false)), "6e8a5dc7a77a5d5e");
  EXPECT_EQ(digest(stream_of(file, true)), "94a0b29140a4382e");
}

}  // namespace
}  // namespace tincta
