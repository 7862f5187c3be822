// A folder of art and no board: in a directory without TINCTA.CFG (and none along PATH),
// the plain form keeps its start-up and its message, every other mode draws, checks or
// reads the art with the built-in sample values (saying so once where an MCI code showed
// one), and --config or TINCTA_CFG names a TINCTA.CFG anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_programs/program_fixture.h"

namespace tincta::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kNote = "MCI codes show the built-in sample values";

struct EmptyDirectory {
  ScratchDir dir;
  EmptyDirectory() {
    fs::copy_file(samples_dir() / "ART.ANS", dir.path() / "ART.ANS");
    write_file(dir.path() / "MCI.ASC", "|14Welcome to @c, run by @e\r\n");
  }
  // Tincta with `args` here, standard output into OUT, PATH holding no TINCTA.CFG.
  ProgramSpec spec(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    ProgramSpec s;
    s.argv = {tincta_path()};
    s.argv.insert(s.argv.end(), args.begin(), args.end());
    s.cwd = dir.path().string();
    s.stdout_path = (dir.path() / "OUT").string();
    env.push_back("PATH=/usr/bin:/bin");
    s.env = pinned_environment(env);
    return s;
  }
  std::string out() const { return read_file(dir.path() / "OUT"); }
  std::string file(const char* name) const { return read_file(dir.path() / name); }
};

TEST(ArtWithoutABoard, EveryModeButThePlainOneWorksWithTheBuiltInValues) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* output;   // what standard output, or the picture, begins with or holds
    const char* picture;  // the file the picture is written to; null: standard output
    bool note;            // the line on the built-in values is said
  };
  const Case cases[] = {
      // the plain form: TINCTA.CFG first, with its message and exit code
      {{"MCI.ASC"}, 1, "", nullptr, false},
      {{"--ansi", "ART.ANS"}, 0, "\x1b[", nullptr, false},
      {{"--ansi", "MCI.ASC"},
       0,
       "Welcome to The Brass Lantern, run by Wren Talloway",
       nullptr,
       true},
      {{"--type", "ansi", "ART.ANS"}, 0, "\x1b[", nullptr, false},
      {{"--dialect", "ctrl-a", "MCI.ASC"}, 0, "Welcome to @c", nullptr, false},
      {{"--png", "a.png", "ART.ANS"}, 0, "\x89PNG", "a.png", false},
      {{"--png", "m.png", "MCI.ASC"}, 0, "\x89PNG", "m.png", true},
      {{"--html", "a.html", "ART.ANS"}, 0, "<!DOCTYPE html>", "a.html", false},
      {{"--gif", "a.gif", "ART.ANS"}, 0, "GIF89a", "a.gif", false},
      {{"--check", "ART.ANS", "MCI.ASC"}, 1, "ART.ANS:", nullptr, true},
      {{"--sauce", "ART.ANS"}, 0, "ART.ANS", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EmptyDirectory d;
    PtySession s(d.spec(c.args));
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, c.code})) << s.screen().dump();
    const bool plain = c.args.size() == 1;
    EXPECT_EQ(s.screen().dump().find("File \"TINCTA.CFG\" Not Found") != std::string::npos, plain)
        << s.screen().dump();
    EXPECT_EQ(s.screen().dump().find(kNote) != std::string::npos, c.note) << s.screen().dump();
    if (c.args[0] == "--check") {
      EXPECT_LT(s.screen().dump().find(kNote), s.screen().dump().find("2 files: "))
          << "the check's count comes last";
    }
    const std::string made = c.picture != nullptr ? d.file(c.picture) : d.out();
    if (plain) {
      EXPECT_EQ(made, "");
    } else if (c.picture != nullptr) {
      EXPECT_TRUE(made.starts_with(c.output)) << made.substr(0, 16);
    } else {
      EXPECT_NE(made.find(c.output), std::string::npos) << made;
    }
  }
}

TEST(ArtWithoutABoard, ConfigOrTinctaCfgNamesATinctaCfgAnywhereInEveryForm) {
  SubstitutionValues values{};
  values.MBBSNAME = "Elsewhere BBS";
  values.MSYSOPNAME = "Named Sysop";
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@CFG@" stands for the named file's path
    std::vector<std::string> env;
    int code;
    const char* shown;
  };
  const Case cases[] = {
      {"--config, plain form", {"--config", "@CFG@", "MCI.ASC"}, {}, 0, "Elsewhere BBS"},
      {"--config=, --ansi", {"--config=@CFG@", "--ansi", "MCI.ASC"}, {}, 0, "Named Sysop"},
      {"TINCTA_CFG, plain form", {"MCI.ASC"}, {"TINCTA_CFG=@CFG@"}, 0, "Elsewhere BBS"},
      {"--config wins over TINCTA_CFG",
       {"--config", "@CFG@", "MCI.ASC"},
       {"TINCTA_CFG=/nowhere/TINCTA.CFG"},
       0,
       "Elsewhere BBS"},
      // named and missing: no fall-back on the built-in values, in any form
      {"a missing one, --ansi",
       {"--config", "/nowhere/TINCTA.CFG", "--ansi", "MCI.ASC"},
       {},
       1,
       ""},
      {"a missing one, --check", {"--check", "MCI.ASC"}, {"TINCTA_CFG=/nowhere/TINCTA.CFG"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyDirectory d;
    const fs::path board = d.dir.path() / "board";
    fs::create_directories(board);
    write_config(board, values);
    const auto named = [&](std::string word) {
      if (const auto at = word.find("@CFG@"); at != std::string::npos)
        word.replace(at, 5, (board / "TINCTA.CFG").string());
      return word;
    };
    std::vector<std::string> args, env;
    for (const std::string& a : c.args) args.push_back(named(a));
    for (const std::string& e : c.env) env.push_back(named(e));
    PtySession s(d.spec(args, env));
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, c.code})) << s.screen().dump();
    EXPECT_EQ(s.screen().dump().find(kNote), std::string::npos) << s.screen().dump();
    if (c.code == 0) {
      EXPECT_NE(d.out().find(c.shown), std::string::npos) << d.out();
    } else {
      EXPECT_NE(s.screen().dump().find("/nowhere/TINCTA.CFG"), std::string::npos)
          << s.screen().dump();
    }
  }
}

// The bundled art's SAUCE record says ANSI text: it draws as with --ansi, on the terminal
// (the plain form, with a TINCTA.CFG named) and in a picture, and --no-ansi shows its
// escape bytes as glyphs.
TEST(ArtWithoutABoard, ArtWhoseSauceRecordSaysAnsiDrawsAsWithAnsi) {
  EmptyDirectory d;
  const std::string cfg = (samples_dir() / "TINCTA.CFG").string();
  const auto screen_of = [&](std::vector<std::string> args) {
    ProgramSpec spec = d.spec(std::move(args));
    spec.stdout_path.clear();
    PtySession s(spec);
    const auto status = s.wait_exit();
    EXPECT_TRUE(status) << s.screen().dump();
    if (status) {
      EXPECT_EQ(*status, (ExitStatus{true, 0})) << s.screen().dump();
    }
    return s.screen().dump();
  };
  const std::string declared = screen_of({"--config", cfg, "ART.ANS"});
  EXPECT_EQ(declared, screen_of({"--config", cfg, "--ansi", "ART.ANS"}));
  EXPECT_EQ(declared.find("\u2190["), std::string::npos) << declared;
  EXPECT_NE(declared.find("\u2593"), std::string::npos) << "the art's shades: " << declared;
  EXPECT_NE(screen_of({"--config", cfg, "--no-ansi", "ART.ANS"}).find("\u2190["),
            std::string::npos);

  for (const char* picture : {"declared.png", "asked.png"}) {
    std::vector<std::string> args = {"--png", picture, "ART.ANS"};
    if (std::string(picture) == "asked.png") args.insert(args.begin(), "--ansi");
    PtySession s(d.spec(args));
    const auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.screen().dump();
    EXPECT_EQ(*status, (ExitStatus{true, 0})) << s.screen().dump();
  }
  EXPECT_EQ(d.file("declared.png"), d.file("asked.png"));
}

}  // namespace
}  // namespace tincta::e2e
