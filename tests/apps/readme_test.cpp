// The README's command lines work as written: every file the viewer is given in them is
// bundled in samples/ (where the README runs its examples), in the source tree where a
// line names it there ("$top/..."), or made by an earlier line (a redirection, a copy).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "apps/tincta_command.h"
#include "tests/support/source_file.h"
#include "tests/support/temp_dir.h"

namespace tincta {
namespace {

namespace fs = std::filesystem;

// One simple command: its words and the files it redirects to or from.
struct Command {
  std::vector<std::string> words;
  std::vector<std::string> writes;  // > FILE
  std::vector<std::string> reads;   // < FILE
};

// The commands of a shell line, as far as the README uses the shell: words in single or
// double quotes, "&&", ";" and "|" between commands, "<" and ">", "#" comments.
std::vector<Command> commands_of(const std::string& line) {
  std::vector<Command> commands(1);
  std::string word;
  bool in_word = false;
  enum class Next { kWord, kWrite, kRead } next = Next::kWord;
  const auto end_word = [&] {
    if (!in_word) return;
    if (next == Next::kWrite) commands.back().writes.push_back(word);
    if (next == Next::kRead) commands.back().reads.push_back(word);
    if (next == Next::kWord) commands.back().words.push_back(word);
    next = Next::kWord;
    word.clear();
    in_word = false;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = line.find(c, i + 1);
      word += line.substr(i + 1, close - i - 1);
      in_word = true;
      i = close == std::string::npos ? line.size() : close;
    } else if (c == ' ') {
      end_word();
    } else if (c == '#' && !in_word) {
      break;
    } else if (c == '>' || c == '<') {
      end_word();
      next = c == '>' ? Next::kWrite : Next::kRead;
    } else if (c == '|' || c == ';' || c == '&') {
      end_word();
      if (c == '&' || (c == '|' && i + 1 < line.size() && line[i + 1] == '|')) ++i;
      commands.emplace_back();
    } else {
      word += c;
      in_word = true;
    }
  }
  end_word();
  return commands;
}

// The indented lines of the README: its code blocks, one command line each.
std::vector<std::string> code_lines(const std::string& readme) {
  std::vector<std::string> lines;
  std::istringstream in(readme);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("    ")) lines.push_back(line.substr(4));
  return lines;
}

bool is_viewer(const std::string& word) {
  const std::string name = fs::path(word).filename().string();
  return name == "Tincta" || name == "tincta";
}

// The viewer's operands: its words after the options and their values.
std::vector<std::string> operands_of(const std::vector<std::string>& words) {
  std::vector<std::string> operands;
  bool options_end = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (options_end || w == "-" || !w.starts_with('-')) {
      operands.push_back(w);
      continue;
    }
    if (w == "--") {
      options_end = true;
      continue;
    }
    for (const Option<ViewerOptions>& row : kViewerOptionTable) {
      const bool named = w == "--" + std::string(row.name) ||
                         (row.short_name != 0 && w == std::string{'-', row.short_name});
      if (named && takes_value(row)) ++i;
    }
  }
  return operands;
}

TEST(Readme, EveryFileTheViewerIsGivenIsBundledOrMadeByAnEarlierLine) {
  const fs::path top = test_support::source_path(".");
  const fs::path samples = top / "samples";
  std::set<std::string> made;
  int viewer_lines = 0;
  for (const std::string& line : code_lines(test_support::source_file("README.md"))) {
    for (const Command& command : commands_of(line)) {
      for (const std::string& file : command.writes) made.insert(file);
      // cp FILE... DIR makes DIR and DIR/FILE of each.
      if (command.words.size() >= 3 && command.words[0] == "cp") {
        const std::string& to = command.words.back();
        made.insert(to);
        for (std::size_t i = 1; i + 1 < command.words.size(); ++i)
          made.insert(to + "/" + fs::path(command.words[i]).filename().string());
      }
      if (command.words.empty() || !is_viewer(command.words[0])) continue;
      ++viewer_lines;
      std::vector<std::string> files = operands_of(command.words);
      files.insert(files.end(), command.reads.begin(), command.reads.end());
      for (const std::string& file : files) {
        if (file == "-" || made.contains(file)) continue;
        const bool in_tree = file.starts_with("$top/");
        const fs::path where = in_tree ? top / file.substr(5) : samples / file;
        EXPECT_TRUE(fs::exists(where)) << file << ", given in: " << line;
      }
    }
  }
  EXPECT_GT(viewer_lines, 0) << "the README shows the viewer at work";
}

// The README's example of --check: the file its printf line makes, checked, gives the
// reports the README shows below it.
TEST(Readme, TheCheckExampleGivesTheReportsShown) {
  const std::vector<std::string> lines = code_lines(test_support::source_file("README.md"));
  std::string made;
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<Command> commands = commands_of(lines[i]);
    if (commands[0].words.size() == 2 && commands[0].words[0] == "printf" &&
        commands[0].writes == std::vector<std::string>{"BAD.ASC"})
      made = commands[0].words[1];
    // The reports, and the count that ends them.
    if (lines[i].starts_with("BAD.ASC:") || lines[i].starts_with("1 file: "))
      shown += lines[i] + "\n";
  }
  ASSERT_FALSE(made.empty()) << "the README makes BAD.ASC with printf";
  std::string bytes;
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (made[i] == '\\' && i + 1 < made.size() && (made[i + 1] == 'r' || made[i + 1] == 'n')) {
      bytes += made[++i] == 'r' ? '\r' : '\n';
    } else {
      bytes += made[i];
    }
  }
  test_support::TempDir dir;
  dir.write("BAD.ASC", bytes);
  dir.write("TINCTA.CFG", test_support::source_file("samples/TINCTA.CFG"));
  const std::string command =
      "cd '" + dir.root() + "' && '" TINCTA_BINARY_DIR "/Tincta' --check BAD.ASC 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string got;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) got.append(buf, n);
  EXPECT_EQ(WEXITSTATUS(::pclose(out)), 1);
  EXPECT_EQ(got, shown);
}

// The section for a collection of art runs as written, line after line in one shell, in a
// copy of samples/ with a home of its own, and no TINCTA.CFG where the art is: each line
// ends with 0 (a check with 1: the art holds a warning) and leaves what it says it makes.
TEST(Readme, TheArtCollectionRunsWithoutABoard) {
  const std::string readme = test_support::source_file("README.md");
  const std::size_t start = readme.find("## A folder of art, no board");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = readme.find("\n## ", start + 1);
  const std::vector<std::string> lines = code_lines(readme.substr(start, end - start));
  ASSERT_GE(lines.size(), 5u);

  test_support::TempDir home;
  test_support::TempDir copy;
  for (const char* file : {"ART.ANS", "ICEART.ANS", "TINCTA.CFG"})
    copy.write(file, test_support::source_file(std::string("samples/") + file));
  std::string script = "exec < /dev/null 2> \"$HOME/err.txt\"\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string allowed = lines[i].find("--check") != std::string::npos ? "1" : "0";
    const std::string quiet = lines[i].find('>') == std::string::npos ? " > /dev/null" : "";
    script += lines[i] + quiet + "\ncode=$?; [ $code -le " + allowed + " ] || { echo \"line " +
              std::to_string(i + 1) + ": status $code\"; exit 1; }\n";
  }
  copy.write("script.sh", script);
  const std::string command = "cd '" + copy.root() + "' && HOME='" + home.root() + "' PATH='" +
                              TINCTA_BINARY_DIR + ":/usr/bin:/bin' bash script.sh 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) said.append(buf, n);
  EXPECT_EQ(WEXITSTATUS(::pclose(out)), 0) << said << home.read("err.txt");
  for (const char* made : {"art.png", "art.gif", "gallery/index.html", "gallery/ART.ANS.html",
                           "gallery/ICEART.ANS.png", "gallery/index.files/ART.ANS.png"})
    EXPECT_TRUE(home.exists(made)) << made;
  EXPECT_TRUE(home.read("art.png").starts_with("\x89PNG")) << "standard output held the PNG";
}

TEST(Readme, ReadsTheShellAsTheReadmeWritesIt) {
  const std::vector<Command> commands =
      commands_of("printf 'a b\\n' > MENU.ASC && Tincta --ansi \"$top/x y.ANS\" | less -R");
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].words, (std::vector<std::string>{"printf", "a b\\n"}));
  EXPECT_EQ(commands[0].writes, std::vector<std::string>{"MENU.ASC"});
  EXPECT_EQ(commands[1].words, (std::vector<std::string>{"Tincta", "--ansi", "$top/x y.ANS"}));
  EXPECT_EQ(commands_of("Tincta - < IN.ASC  # a comment")[0].reads,
            std::vector<std::string>{"IN.ASC"});
  EXPECT_EQ(operands_of({"Tincta", "--png", "w.png", "-j", "4", "A.ASC", "--", "-B"}),
            (std::vector<std::string>{"A.ASC", "-B"}));
}

}  // namespace
}  // namespace tincta
