// The --check command: its report byte for byte, its exit codes, the files of a
// directory in order, and what it says of files and a TINCTA.CFG it cannot read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/check_command.h"
#include "check/check_options.h"
#include "shared/sauce.h"
#include "tests/check/captured_output.h"
#include "tests/viewer/viewer_rig.h"

namespace tincta {
namespace {

using testing_rig::Captured;
using testing_rig::record_bytes;
using testing_rig::ViewerRig;

// What one run leaves behind. The report (out) and the counts and complaints about files (err) are
// kept apart, since several tests expect one of them to be empty while the other is not.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Runs the command inside the test process on the files of the rig's directory. It sets
// rig.state.ansi at each call, so one rig can be run with and without it in turn, and a new
// Captured keeps the text of an earlier run out of the result.
Outcome check(ViewerRig& rig, const std::vector<std::string>& names, bool ansi = false,
              const CheckOptions& options = {}) {
  Captured captured;
  rig.state.ansi = ansi;
  const int code = run_check(rig.state, names, captured, CheckSettings{.report = options});
  return {code, captured.out_text, captured.err_text};
}

// Takes the first piece of the report, then can write no more.
struct BrokenAfterOne : Captured {
  bool written = false;
  // Only the first text reaches Captured and later ones are dropped. err() is not overridden, so
  // whatever the run still says there is kept for the test to see.
  void out(std::string_view text) override {
    if (!written) Captured::out(text);
    written = true;
  }
  // False until the first write, so the run starts with a working output and loses it midway.
  bool broken() const override { return written; }
};

// The handle is part of the expected results: '@A' shows it, and 'Sam' takes 3 columns where the
// code takes 2. A handle of another length would change the mci-width texts below.
void write_config(ViewerRig& rig) {
  TINCTAREC rec;
  rec.HANDLE = "Sam";
  rig.dir.write("TINCTA.CFG", record_bytes(rec));
}

TEST(CheckCommand, ReportsOneProblemALineAndExitsWithOneOnlyWhenThereIsOne) {
  ViewerRig rig;
  write_config(rig);
  // Here '@A' is the last thing on its row, so the longer 'Sam' moves nothing and there is no
  // width warning.
  rig.dir.write("CLEAN.ASC", "|14Main menu\r\n|07(M)essages, @A\r\n");
  rig.dir.write("MENU.ASC", "Hi @A    !\r\n| bar\r\n");
  EXPECT_EQ(check(rig, {"CLEAN.ASC"}).code, kCheckClean);
  EXPECT_EQ(check(rig, {"CLEAN.ASC"}).out, "");

  // The clean file adds nothing to the report, yet it counts among the files and does not turn the
  // exit code back to clean.
  const Outcome run = check(rig, {"MENU.ASC", "CLEAN.ASC"});
  EXPECT_EQ(run.code, kCheckProblems);
  EXPECT_EQ(run.out,
            "MENU.ASC:1:4: warning: '@A' shows 'Sam' (3 columns for 2): what follows on the row "
            "moves 1 right [mci-width]\n"
            "MENU.ASC:2:1: error: '|' followed by a blank starts no code: the viewer shows "
            "neither [stray-pipe]\n");
  EXPECT_EQ(run.err, "2 files: 1 error, 1 warning, 0 notes (0 passed over)\n");
}

TEST(CheckCommand, AFileThatCannotBeReadIsSaidAndTheOthersAreStillChecked) {
  ViewerRig rig;
  write_config(rig);
  rig.dir.write("A.ASC", "a | b\r\n");
  rig.dir.write("C.ASC", "fine\r\n");
  const Outcome run = check(rig, {"A.ASC", "MISSING.ASC", "C.ASC"});
  // A.ASC has an error too, but a file that cannot be read outranks the problems found: the code
  // is kCheckUnreadable, not kCheckProblems.
  EXPECT_EQ(run.code, kCheckUnreadable);
  EXPECT_EQ(run.out,
            "A.ASC:1:3: error: '|' followed by a blank starts no code: the viewer shows neither "
            "[stray-pipe]\n");
  // The missing file is one of the 3 counted, though it adds no error to the count; its own line
  // comes before the totals.
  EXPECT_EQ(run.err,
            "Tincta: MISSING.ASC: cannot be read (no such file or directory)\n"
            "3 files: 1 error, 0 warnings, 0 notes (0 passed over)\n");
}

TEST(CheckCommand, ADirectoryStandsForTheTextFilesUnderItByNameHiddenOnesLeftOut) {
  ViewerRig rig;
  write_config(rig);
  rig.dir.write("menus/tincta.cfg", record_bytes(TINCTAREC{}));  // sample values, no text
  // A.ASC and a.asc must be two files, so the test needs a file system that tells case apart. Each
  // file holds a single stray pipe, which gives one line of report per file.
  for (const char* name : {"menus/b.asc", "menus/A.ASC", "menus/sub/c.asc", "menus/.hidden",
                           "menus/.git/d.asc", "menus/a.asc"})
    rig.dir.write(name, "| x\r\n");
  const Outcome run = check(rig, {"menus"});
  EXPECT_EQ(run.code, kCheckProblems);
  std::vector<std::string> files;
  // Takes the name off each line of the report, up to its first colon. That works because none of
  // these names holds a colon: 'menus/b.asc:1:1: error...' gives 'menus/b.asc'.
  for (std::size_t start = 0; start < run.out.size();) {
    const std::size_t end = run.out.find('\n', start);
    const std::string line = run.out.substr(start, end - start);
    files.push_back(line.substr(0, line.find(':')));
    start = end + 1;
  }
  // The sub-directory is walked as well, while .hidden, everything under .git and the
  // configuration record add no line at all, not even a note.
  EXPECT_EQ(files, (std::vector<std::string>{"menus/A.ASC", "menus/a.asc", "menus/b.asc",
                                             "menus/sub/c.asc"}));
}

TEST(CheckCommand, WithoutAReadableConfigurationNothingIsCheckedAndTheExitCodeIsTwo) {
  struct Case {
    const char* what;
    std::string config;  // empty: none
    std::string err;
  };
  const Case cases[] = {
      {"none", "", "Tincta: TINCTA.CFG not found in the current directory or along PATH\n"},
      {"too short", "short", "Tincta: TINCTA.CFG: shorter than one record (617 bytes)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerRig rig;
    // An empty string stands for no file, which is a different case from a file that is too short:
    // 'short' has 5 bytes of the 617 a record needs.
    if (!c.config.empty()) rig.dir.write("TINCTA.CFG", c.config);
    rig.dir.write("A.ASC", "| x\r\n");
    const Outcome run = check(rig, {"A.ASC"});
    EXPECT_EQ(run.code, kCheckUnreadable);
    // A.ASC has a stray pipe that would be reported, so an empty report shows that the file was
    // not checked.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CheckCommand, AFileOfEscapeSequencesGetsOneNoteAndIsCheckedAsAnsiShowsIt) {
  ViewerRig rig;
  write_config(rig);
  // Art drawn for the wrap at column 80, and a stray pipe that is a real fault.
  const std::string art = "|07\x1b[1;33mgold\x1b[0m" + std::string(159 - 4, '#') + "\r\n" +
                          "\x1b[31mred\x1b[0m | bar\r\n";
  rig.dir.write("ART.ANS", art);
  const std::string fault =
      "ART.ANS:2:14: error: '|' followed by a blank starts no code: the viewer shows neither "
      "[stray-pipe]\n";
  const Outcome with_ansi = check(rig, {"ART.ANS"}, true);
  EXPECT_EQ(with_ansi.code, kCheckProblems);
  EXPECT_EQ(with_ansi.out, fault);
  // The same rig and file without ansi: the fault keeps its place and text, and only the note is
  // added. The note points at the first ESC, at column 4 after the three bytes of '|07'.
  const Outcome plain = check(rig, {"ART.ANS"}, false);
  EXPECT_EQ(plain.code, kCheckProblems);
  EXPECT_EQ(plain.out,
            "ART.ANS:1:4: note: the file holds escape sequences: without --ansi the viewer shows "
            "each ESC as a glyph, an arrow; the file is checked as --ansi shows it "
            "[escape-glyph]\n" +
                fault);
}

TEST(CheckCommand, NotesAloneExitWithZeroAndQuietLeavesThemOut) {
  ViewerRig rig;
  write_config(rig);
  rig.dir.write("LF.ASC", "|14Main menu\n|07(M)essages");
  CheckOptions quiet;
  quiet.notes = false;
  const Outcome notes = check(rig, {"LF.ASC"});
  EXPECT_EQ(notes.code, kCheckClean);
  EXPECT_EQ(notes.out,
            "LF.ASC:1:13: note: the lines end in LF alone: the viewer reads them line by line (no "
            "CR in the first 64 KB), DOS software as one long line [lf-line-ends]\n"
            "LF.ASC:2:14: note: the last line has no line end: the viewer ends it as if it had "
            "one [no-final-line-end]\n");
  const Outcome quietly = check(rig, {"LF.ASC"}, false, quiet);
  EXPECT_EQ(quietly.code, kCheckClean);
  EXPECT_EQ(quietly.out, "");
}

TEST(CheckCommand, SelectAndIgnoreChooseTheRulesThatReportAndCount) {
  ViewerRig rig;
  write_config(rig);
  // Three findings of different rules. The LF after 'bar' stands among CR LF line ends, so it is a
  // lone-lf and not the lf-line-ends of a file that has LF alone.
  rig.dir.write("MENU.ASC", "Hi @A    x\r\n| bar\nx\r\n");
  struct Case {
    const char* select;  // null: not given
    const char* ignore;
    int code;
    std::vector<std::string> rules;
  };
  // The last case gives one rule to both options: ignore takes it away from what select chose.
  // What is left is a warning, and a warning alone is enough for kCheckProblems.
  const Case cases[] = {
      {nullptr, nullptr, kCheckProblems, {"mci-width", "stray-pipe", "lone-lf"}},
      {"stray-pipe", nullptr, kCheckProblems, {"stray-pipe"}},
      {nullptr, "stray-pipe,mci-width,lone-lf", kCheckClean, {}},
      {"stray-pipe,mci-width", "stray-pipe", kCheckProblems, {"mci-width"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.select ? c.select : "-") + " / " + (c.ignore ? c.ignore : "-"));
    CheckOptions options;
    std::vector<std::string> select;
    std::vector<std::string> ignore;
    if (c.select) select.emplace_back(c.select);
    if (c.ignore) ignore.emplace_back(c.ignore);
    // An empty string means that the options were accepted. It is an ASSERT because a run with
    // options half read would prove nothing about the rules.
    ASSERT_EQ(read_check_options({select, ignore, std::nullopt, false}, options), "");
    const Outcome run = check(rig, {"MENU.ASC"}, false, options);
    EXPECT_EQ(run.code, c.code);
    std::vector<std::string> rules;
    // Collects the rule at the end of each report line. With ' [' at 10 and ']' at 22, the name is
    // the 22 - 10 - 2 = 10 characters from 12 on. A message that held ' [' itself would be taken
    // for a rule.
    for (std::size_t at = run.out.find(" ["); at != std::string::npos;
         at = run.out.find(" [", at + 1))
      rules.push_back(run.out.substr(at + 2, run.out.find(']', at) - at - 2));
    EXPECT_EQ(rules, c.rules) << run.out;
  }
}

TEST(CheckOptionsRead, ListsAddUpAndANameThatIsNoRuleAndAFormatNotKnownAreRefused) {
  struct Case {
    std::vector<std::string> select, ignore;
    std::optional<std::string> format;
    std::string fault;
    std::size_t rules;  // reported when there is no fault
  };
  // In the first case two --select lists give three rules and --ignore takes wide-line away, which
  // leaves 2. In the second nothing is selected, so the count starts from all the rules and loses
  // three. An empty name is refused both alone and after a trailing comma.
  const Case cases[] = {
      {{"stray-pipe,wide-line", "cut-code"}, {"wide-line"}, "json", "", 2},
      {{}, {"lf-line-ends", "lone-lf,wide-line"}, {}, "", kRuleCount - 3},
      {{"stray-pipe,bogus"},
       {},
       {},
       "option '--select': no rule is named 'bogus' (the rules: man Tincta)",
       0},
      {{}, {""}, {}, "option '--ignore' needs rule names, with commas between", 0},
      {{}, {"stray-pipe,"}, {}, "option '--ignore' needs rule names, with commas between", 0},
      {{}, {}, "xml", "option '--format' takes text or json, not 'xml'", 0},
  };
  for (const Case& c : cases) {
    CheckOptions options;
    EXPECT_EQ(read_check_options({c.select, c.ignore, c.format, false}, options), c.fault);
    // The rules are counted only for options that were accepted; a refused list promises nothing
    // about what is in options.
    if (c.fault.empty()) {
      EXPECT_EQ(options.rules.count(), c.rules);
    }
  }
}

TEST(CheckCommand, JsonGivesOneObjectALineWithTheFieldsOfTheTextReport) {
  ViewerRig rig;
  write_config(rig);
  rig.dir.write("a \"b\".ASC", "x | \r\n\x1a\x01");
  CheckOptions json;
  json.format = CheckOptions::Format::kJson;
  const Outcome run = check(rig, {"a \"b\".ASC"}, false, json);
  EXPECT_EQ(run.code, kCheckProblems);
  EXPECT_EQ(run.out,
            R"({"file":"a \"b\".ASC","line":1,"column":3,"severity":"error",)"
            R"("message":"'|' followed by a blank starts no code: the viewer shows neither",)"
            R"("rule":"stray-pipe"})"
            "\n"
            R"({"file":"a \"b\".ASC","line":2,"column":1,"severity":"note",)"
            R"("message":"Ctrl-Z ends the file here: the viewer never shows the byte after it",)"
            R"("rule":"after-ctrl-z"})"
            "\n");
  // A name that is not UTF-8 stays one object of valid JSON.
  rig.dir.write("\xe9.ASC", "| \r\n");
  // In UTF-8 the byte E9 must be followed by continuation bytes, and '.' is none. The name is
  // written with U+FFFD in its place, the bytes EF BF BD.
  EXPECT_TRUE(
      check(rig, {"\xe9.ASC"}, false, json).out.starts_with("{\"file\":\"\xef\xbf\xbd.ASC\""));
}

TEST(CheckCommand, InADirectoryFilesThatAreNoDisplayFilesArePassedOverWithANote) {
  ViewerRig rig;
  write_config(rig);
  // A record as a program would store it: a length byte of 8, the 8 characters 'SYSOP  |', then
  // NULs to the end. The pipe is there for the last check of this test.
  std::string record(64, '\0');
  record.replace(0, 9, "\x08SYSOP  |");
  rig.dir.write("board/QUORVANE.DAT", record);
  record[0] = '\x1a';  // a length byte of 26 before the first NUL
  // 26 is also Ctrl-Z, which ends a text. The NULs after it must still count here, although those
  // after the Ctrl-Z in PADDED.ANS do not.
  rig.dir.write("board/USERS.DAT", record);
  // 6 of the 8 bytes are control codes. The literal is split because 'a' and 'b' are hex digits
  // and would be read as part of the escape before them.
  rig.dir.write("board/INDEX.IDX",
                "\x01\x02\x05\x06\x0e\x0f"
                "ab");
  rig.dir.write("board/ART.ASC", "\x01\x02 faces \x03\x04 |x\r\n");  // glyphs art uses
  // Another board's prompts, numbered or in named sections; a numbered list is shown.
  std::string numbered = "; prompts\r\n";
  std::string sections;
  std::string list;
  for (int i = 0; i < 12; ++i) {
    // Three digits for each number, 000 to 011.
    const std::string n = (i < 10 ? "00" : "0") + std::to_string(i);
    numbered += n + " |CR|09Prompt " + n + ": @\r\n";
    sections += "$PROMPT_" + n + "\r\n|12Enter it|CR\r\nnow: @\r\n$\r\n";
    // Numbered like the prompts but without a code in it. The file is taken as text to show, so
    // the report has no line for it.
    list += n + " FILE" + n + ".ZIP  the file's description\r\n";
  }
  rig.dir.write("board/PROMPTS.TXT", numbered);
  rig.dir.write("board/STRINGS.TXT", sections);
  rig.dir.write("board/LIST.TXT", list);
  // Art whose SAUCE record follows NUL padding: a display file.
  Sauce sauce;
  sauce.data_type = kSauceCharacter;
  // 4 bytes of escape sequence, 3 letters and CR LF make 9.
  sauce.file_size = 9;  // the text before the Ctrl-Z
  rig.dir.write("board/PADDED.ANS",
                "\x1b[1mArt\r\n\x1a" + std::string(7, '\0') + encode_sauce(sauce));
  const Outcome run = check(rig, {"board"});
  EXPECT_EQ(run.code, kCheckProblems);
  EXPECT_EQ(run.out,
            "board/ART.ASC:1:13: error: '|' followed by 'x' starts no code: the viewer shows "
            "neither [stray-pipe]\n"
            "board/INDEX.IDX:1:1: note: not a display file (mostly control codes): passed over "
            "[not-display-file]\n"
            "board/PADDED.ANS:1:1: note: the file holds escape sequences: without --ansi the "
            "viewer shows each ESC as a glyph, an arrow; the file is checked as --ansi shows it "
            "[escape-glyph]\n"
            "board/PROMPTS.TXT:1:1: note: not a display file (the source of a board's prompts): "
            "passed over [not-display-file]\n"
            "board/QUORVANE.DAT:1:1: note: not a display file (NUL bytes): passed over "
            "[not-display-file]\n"
            "board/STRINGS.TXT:1:1: note: not a display file (the source of a board's prompts): "
            "passed over [not-display-file]\n"
            "board/USERS.DAT:1:1: note: not a display file (NUL bytes): passed over "
            "[not-display-file]\n");
  // The 6 notes are the 5 files passed over and the escape-glyph note of PADDED.ANS. LIST.TXT,
  // with nothing to report, is still one of the 8 files.
  EXPECT_EQ(run.err, "8 files: 1 error, 0 warnings, 6 notes (5 passed over)\n");
  // The count is of what is reported: with the notes left out, the files passed over stay.
  CheckOptions quiet;
  quiet.notes = false;
  EXPECT_EQ(check(rig, {"board"}, false, quiet).err,
            "8 files: 1 error, 0 warnings, 0 notes (5 passed over)\n");
  // JSON is the whole report: no count after it.
  CheckOptions json;
  json.format = CheckOptions::Format::kJson;
  EXPECT_EQ(check(rig, {"board"}, false, json).err, "");
  // Named on its own, a file is checked whatever it holds.
  const Outcome named = check(rig, {"board/QUORVANE.DAT"});
  // The same record was passed over as part of the directory. Here its pipe, followed by a NUL, is
  // reported.
  EXPECT_NE(named.out.find("[stray-pipe]"), std::string::npos) << named.out;
}

TEST(CheckCommand, StopsAtTheFirstFileAfterTheReportCanNoLongerBeWritten) {
  ViewerRig rig;
  write_config(rig);
  rig.dir.write("A.ASC", "| a\r\n");
  rig.dir.write("B.ASC", "| b\r\n");
  BrokenAfterOne output;
  run_check(rig.state, std::vector<std::string>{"A.ASC", "B.ASC", "MISSING.ASC"}, output, {});
  EXPECT_EQ(output.out_text.find("B.ASC"), std::string::npos) << output.out_text;
  // Had the run gone on, the missing file would have left its complaint here, as this output still
  // keeps what goes to err. The line of totals is not written either.
  EXPECT_EQ(output.err_text, "");  // MISSING.ASC was never tried
}

}  // namespace
}  // namespace tincta

namespace tincta {
namespace {

// Both sides of the report as they interleave.
struct Interleaved : CheckOutput {
  // One string for both streams, with '! ' before each text of err. Two runs are equal only if the
  // order between the streams is the same too.
  std::string both;
  void out(std::string_view text) override { both.append(text); }
  void err(std::string_view text) override { both.append("! ").append(text); }
};

TEST(CheckCommand, FilesCheckedSideBySideGiveTheReportOfOneJobByteForByte) {
  ViewerRig rig;
  write_config(rig);
  // The files have from 0 to 12 faulty lines, so the work per file differs and jobs running side
  // by side need not finish in the order of the report.
  for (int i = 0; i < 120; ++i) {
    const std::string name = "tree/" + std::to_string(i % 7) + "/F" + std::to_string(i) + ".ASC";
    std::string text;
    for (int line = 0; line < i % 13; ++line) text += "a | b @A\r\n";
    rig.dir.write(name, text);
  }
  ::mkfifo((rig.dir.path() / "tree/3/PIPE").c_str(), 0600);
  ::symlink("nowhere", (rig.dir.path() / "tree/5/GONE.ASC").c_str());
  rig.dir.write("NAMED.ASC", "| x\r\n");
  // A directory, a missing file and a named file, so the order has to hold across the names given
  // as well as inside the tree.
  const std::vector<std::string> names{"tree", "MISSING.ASC", "NAMED.ASC"};

  std::vector<std::pair<int, std::string>> runs;
  // The run with one job comes first, and the others are compared with it.
  for (const unsigned jobs : {1u, 2u, 8u}) {
    Interleaved output;
    const int code = run_check(rig.state, names, output, CheckSettings{.jobs = jobs});
    runs.emplace_back(code, output.both);
  }
  EXPECT_EQ(runs[0].first, kCheckUnreadable);
  EXPECT_NE(runs[0].second.find("! Tincta: tree/3/PIPE: not a regular file"), std::string::npos);
  for (std::size_t r = 1; r < runs.size(); ++r) {
    EXPECT_EQ(runs[r].first, runs[0].first);
    // Compared inside EXPECT_TRUE, so a failure prints the number of the run and not two whole
    // reports.
    EXPECT_TRUE(runs[r].second == runs[0].second) << "run " << r;
  }
}

}  // namespace
}  // namespace tincta
