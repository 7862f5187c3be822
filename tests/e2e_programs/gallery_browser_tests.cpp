// The gallery of a picture batch in a real browser (Debian's chromium, headless): the
// page loads without an error on the console, every tile's picture loads, and names and
// SAUCE fields made to look like markup stay text. Skipped where chromium is absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shared/sauce.h"
#include "tests/e2e_programs/program_fixture.h"

namespace tincta::e2e {
namespace {

// The first chromium along PATH; empty when there is none.
std::string find_chromium() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

// Loads the gallery in a frame, waits for its pictures, and writes what the frame holds
// into the page, one "key value" line each with the value percent-encoded: each <img>'s
// source and whether it loaded, each tile's lines of text, and the elements and
// attributes that markup in a name would have made.
constexpr std::string_view kHarness = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<iframe id="g" src="index.html" style="width: 1200px; height: 100000px"></iframe>
<pre id="result"></pre>
<script>
const allowed = new Set(['HTML', 'HEAD', 'META', 'TITLE', 'STYLE', 'BODY', 'H1', 'OL', 'LI',
                         'A', 'IMG', 'SPAN', 'BR']);
function report(d) {
  const lines = [];
  const say = (key, value) => lines.push(key + ' ' + encodeURIComponent(value));
  for (const img of d.images)
    say('img', img.getAttribute('src') + ' ' + (img.complete && img.naturalWidth > 0));
  for (const li of d.querySelectorAll('li'))
    say('tile', Array.from(li.querySelectorAll('span'), s => s.textContent).join('\n'));
  for (const e of d.querySelectorAll('*')) {
    if (!allowed.has(e.tagName)) say('element', e.tagName);
    for (const a of e.attributes) if (a.name.startsWith('on')) say('attribute', a.name);
  }
  document.getElementById('result').textContent = lines.join('\n') + '\nend';
}
function wait(tries) {
  const d = document.getElementById('g').contentDocument;
  if (tries > 0 && Array.from(d.images).some(i => !i.complete)) {
    setTimeout(() => wait(tries - 1), 50);
  } else {
    report(d);
  }
}
window.addEventListener('load', () => wait(100));
</script></body></html>
)";

std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Loaded {
  std::multimap<std::string, std::string> found;  // key, value
  std::vector<std::string> console;               // the lines the console was given
  bool ended = false;                             // the harness got to its end
};

Loaded load_in_chromium(const std::string& chromium, const ScratchDir& dir,
                        const std::string& page) {
  const std::string profile = dir.path("profile");
  const std::string command =
      "timeout 120 '" + chromium +
      "' --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--allow-file-access-from-files --enable-logging=stderr --log-level=0 "
      "--virtual-time-budget=10000 --user-data-dir='" +
      profile + "'" + (::geteuid() == 0 ? " --no-sandbox" : "") + " --dump-dom 'file://" + page +
      "' > '" + dir.path("dom.txt") + "' 2> '" + dir.path("log.txt") + "'";
  Loaded loaded;
  if (std::system(command.c_str()) != 0) return loaded;
  const std::string dom = dir.read("dom.txt");
  const std::size_t start = dom.find("<pre id=\"result\">");
  const std::size_t end = dom.find("</pre>", start);
  if (start == std::string::npos || end == std::string::npos) return loaded;
  std::stringstream lines(dom.substr(start + 17, end - start - 17));
  for (std::string line; std::getline(lines, line);) {
    if (line == "end") loaded.ended = true;
    const std::size_t space = line.find(' ');
    if (space != std::string::npos)
      loaded.found.emplace(line.substr(0, space), percent_decoded(line.substr(space + 1)));
  }
  std::stringstream log(dir.read("log.txt"));
  for (std::string line; std::getline(log, line);) {
    if (line.find(":CONSOLE") != std::string::npos) loaded.console.push_back(line);
  }
  return loaded;
}

TEST(GalleryInABrowser, LoadsWithoutErrorsWithEveryPictureAndHostileTextAsText) {
  const std::string chromium = find_chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  if (!std::filesystem::exists("/usr/share/consolefonts/default8x16.psf.gz"))
    GTEST_SKIP() << "no default console font (Debian package console-data)";

  ScratchDir dir("tincta-gallery");
  write_file(dir.path() / "TINCTA.CFG", read_file(samples_dir() / "TINCTA.CFG"));
  Sauce sauce;
  sauce.title = "</span><script>alert(1)</script>";
  sauce.author = "\"><b onclick=x>";  // a field of 20 bytes
  sauce.group = "&amp; \x01";
  sauce.data_type = kSauceCharacter;
  sauce.file_type = 1;
  struct Art {
    std::string name;   // below art/
    std::string shown;  // the name as the tile shows it
    bool record;
  };
  const std::vector<Art> art = {
      // in the order the walk finds them
      {"<img src=x onerror=alert(3)>.ans", "<img src=x onerror=alert(3)>.ans", true},
      {"a\"b'c&d.asc", "a\"b'c&d.asc", false},
      {"javascript:alert(4)", "javascript:alert(4)", false},
      {"sub/%41#frag?q=1.ans", "sub/%41#frag?q=1.ans", true},
      {"x\x1b]0;title\a.asc", "x\uFFFD]0;title\uFFFD.asc", false},
      {"z.ans", "z.ans", false},
      {"\xff\xfe.asc", "\uFFFD\uFFFD.asc", false},
  };
  for (const Art& a : art) {
    std::filesystem::create_directories((dir.path() / "art" / a.name).parent_path());
    write_file(dir.path() / "art" / a.name,
               "\x1b[1;33mart\r\n" + (a.record ? "\x1a" + encode_sauce(sauce) : std::string()));
  }
  const std::string make = "cd '" + dir.root() + "' && '" + tincta_path() +
                           "' --ansi --png out/ --html out/ art 2> make.txt";
  ASSERT_EQ(std::system(make.c_str()), 0) << dir.read("make.txt");
  write_file(dir.path() / "out" / "harness.html", kHarness);

  const Loaded loaded = load_in_chromium(chromium, dir, dir.path("out/harness.html"));
  ASSERT_TRUE(loaded.ended) << "the harness did not report:\n" << dir.read("dom.txt");
  EXPECT_TRUE(loaded.console.empty()) << loaded.console.front();
  EXPECT_EQ(loaded.found.count("element"), 0u);
  EXPECT_EQ(loaded.found.count("attribute"), 0u);
  const auto images = loaded.found.equal_range("img");
  std::size_t image_count = 0;
  for (auto it = images.first; it != images.second; ++it, ++image_count)
    EXPECT_TRUE(it->second.ends_with(" true")) << "not loaded: " << it->second;
  EXPECT_EQ(image_count, art.size());

  // The tiles in the batch's order (by name, a byte at a time, the folder in its place),
  // each line its text as it stands.
  std::vector<std::string> tiles;
  const auto range = loaded.found.equal_range("tile");
  for (auto it = range.first; it != range.second; ++it) tiles.push_back(it->second);
  std::vector<std::string> want;
  for (const Art& a : art) {
    std::string text = a.shown;
    if (a.record) text += "\n</span><script>alert(1)</script>\n\"><b onclick=x> / &amp; \u263A";
    want.push_back(text);
  }
  EXPECT_EQ(tiles, want);
}

}  // namespace
}  // namespace tincta::e2e
