#include "check/check_command.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/file_batch.h"
#include "check/check_options.h"
#include "check/file_check.h"
#include "check/mci_codes.h"
#include "console/dos/dos_error.h"
#include "console/dos/dos_path.h"
#include "console/dos/file_open.h"
#include "console/dos/file_result.h"
#include "console/dos/standard_input.h"
#include "console/dos/text_file.h"
#include "console/shown_name.h"
#include "viewer/config_file.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

constexpr std::string_view kProgram = "Tincta: ";
// The report is handed on in blocks of about this size.
constexpr std::size_t kFlushAt = 64 * 1024;

// Formats each problem the options report and counts the errors and warnings.
class Report : public ProblemSink {
 public:
  Report(CheckOutput& output, const CheckOptions& options) : output_(output), options_(options) {}
  ~Report() override { flush(); }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // The file's name in the text report as an escape that keeps each line whole; JSON
  // escapes what it must itself.
  void start(std::string_view name) {
    name_ = name;
    text_name_ = escaped_name(name);
  }

  void report(std::span<const Problem> problems) override {
    for (const Problem& p : problems) {
      if (p.rule == Rule::kNotDisplayFile) passed_over_ = true;
      if (!options_.reports(p.rule)) continue;
      const RuleRow& row = rule_row(p.rule);
      if (options_.format == CheckOptions::Format::kJson)
        append_json(p, row);
      else
        append_text(p, row);
      ++said_[static_cast<std::size_t>(row.severity)];
    }
    if (text_.size() >= kFlushAt) flush();
  }

  // A line on the error side, after the report so far.
  void error(std::string_view name, std::string_view message) {
    flush();
    output_.err(batch_line(name, message));
  }

  void flush() {
    if (text_.empty()) return;
    output_.out(text_);
    text_.clear();
  }

  // The reports of each severity, in the order of Severity.
  const std::array<std::size_t, 3>& said() const { return said_; }
  // The file was passed over: no display file.
  bool passed_over() const { return passed_over_; }

 private:
  // FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]
  void append_text(const Problem& p, const RuleRow& row) {
    text_.append(text_name_);
    append_number(p.line);
    append_number(p.column);
    text_.append(": ").append(severity_name(row.severity)).append(": ");
    text_.append(p.message).append(" [").append(row.name).append("]\n");
  }

  // One object a line. A file's name that is not UTF-8 has U+FFFD for its odd bytes.
  void append_json(const Problem& p, const RuleRow& row) {
    const nlohmann::ordered_json object = {
        {"file", name_},        {"line", p.line},
        {"column", p.column},   {"severity", severity_name(row.severity)},
        {"message", p.message}, {"rule", row.name},
    };
    text_.append(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    text_ += '\n';
  }

  // ':' and the number.
  template <class Number>
  void append_number(Number n) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    text_ += ':';
    text_.append(digits, result.ptr);
  }

  CheckOutput& output_;
  const CheckOptions& options_;
  std::string name_;
  std::string text_name_;
  std::string text_;
  std::array<std::size_t, 3> said_{};
  bool passed_over_ = false;
};

// What the check came to: the files checked, those passed over, the reports of each
// severity.
struct Tally {
  std::atomic<std::size_t> files{0};
  std::atomic<std::size_t> passed_over{0};
  std::array<std::atomic<std::size_t>, 3> said{};
};

// "12 files: 3 errors, 1 warning, 0 notes (2 passed over)".
std::string tally_line(std::size_t files, std::size_t passed_over,
                       const std::array<std::atomic<std::size_t>, 3>& said) {
  const auto count = [](std::size_t n, std::string_view one) {
    return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
  };
  return count(files, "file") + ": " + count(said[0], "error") + ", " + count(said[1], "warning") +
         ", " + count(said[2], "note") + " (" + std::to_string(passed_over) + " passed over)\n";
}

// Standard input as a file that is read twice, as every file checked is.
int reset_standard_input(TextFile& file) {
  int fd = -1;
  if (const int err = standard_input_as_file(fd); err != kOk) return err;
  return file.ResetOpen(fd);
}

// Checks the file open as `file`: false when it could not be read (said on the error
// side). A pseudo-file is not read at all.
bool check_open(const MciCodes& codes, const std::string& name, TextFile& file,
                const FileCheck& how, Report& report) {
  if (file.pseudo()) {
    report.error(name, "not a regular file (" + std::string(kPseudoFileName) + ")");
    return false;
  }
  report.start(name);
  const int err = check_file(file, codes, how, report);
  report.flush();  // a report that can no longer be written shows after each file
  if (err == kOk) return true;
  report.error(name, "cannot be read (" + dos_error_words(err) + ")");
  return false;
}

// A piece of the report written through the jobs, in its turn.
class JobReportOutput : public CheckOutput {
 public:
  explicit JobReportOutput(JobOutput& job) : job_(job) {}
  void out(std::string_view text) override { job_.out(text); }
  void err(std::string_view text) override { job_.err(text); }

 private:
  JobOutput& job_;
};

// What a file's check holds while it runs: the file, and TINCTA.CFG's search.
constexpr BatchNeeds kCheckNeeds{
    .descriptors = 2, .temporaries = 0, .piece_bytes = 256 * 1024, .piece_steps = 64};

// The files named and found, each checked as a step of the batch (file_batch.h); the
// report comes in the order of the files whatever the jobs.
class Checking {
 public:
  Checking(const MciCodes& codes, const FileCheck& how, const CheckSettings& settings,
           CheckOutput& output)
      : codes_(codes),
        how_(how),
        options_(settings.report),
        output_(output),
        batch_(settings.jobs, kCheckNeeds, [this](Channel c, std::string_view text) {
          c == Channel::kOut ? output_.out(text) : output_.err(text);
        }) {}

  void run(std::span<const BatchInput> inputs) {
    batch_.walk(inputs, [this](BatchFile& file) {
      if (output_.broken()) return false;
      if (file.entry == nullptr) {
        named(file.shown, file.host);
      } else {
        found(file);
      }
      return true;
    });
  }

  // Waits for every file: the exit code of the whole check.
  int result() {
    batch_.wait();
    if (batch_.unreadable()) return kCheckUnreadable;
    return tally_.said[0] + tally_.said[1] > 0 ? kCheckProblems : kCheckClean;
  }

  // What the check came to, once every file is checked: the files named or found with
  // those the batch said it passed over or could not read.
  std::string summary() const {
    return tally_line(tally_.files + batch_.entries_said(),
                      tally_.passed_over + batch_.passed_over(), tally_.said);
  }

 private:
  // A file named on the command line.
  void named(const std::string& name, const std::string& host) {
    add(0, [this, name, host](Report& report) {
      TextFile file;
      std::string why;
      if (const int err =
              name == kStandardInputName ? reset_standard_input(file) : file.ResetHost(host, &why);
          err != kOk) {
        if (why.empty()) why = dos_error_words(err);
        report.error(name, "cannot be read (" + why + ")");
        ++tally_.files;
        batch_.mark_unreadable();
        return;
      }
      finish(report, check_open(codes_, name, file, how_for(name, false), report));
    });
  }

  // A file found under a directory named; its TINCTA.CFG holds sample values, passed over.
  void found(const BatchFile& found) {
    if (is_config_file_name(found.relative)) return;
    // Opened here, while the walk holds its directory open.
    int fd = -1;
    std::shared_ptr<BatchFileSlot> slot;
    if (const int open_err = batch_.open(*found.entry, fd, slot, true); open_err != kOk) {
      batch_.say(found.shown, "cannot be read (" + dos_error_words(open_err) + ")", true);
      return;
    }
    // The size the walk saw: it only weighs the file for the share of work it goes with.
    add(found.entry->size, [this, path = found.shown, fd, slot](Report& report) mutable {
      if (const int err = finish_tree_file(fd); err != kOk) {
        report.error(path, "cannot be read (" + dos_error_words(err) + ")");
        ++tally_.files;
        batch_.mark_unreadable();
        return;
      }
      {
        TextFile file;
        file.ResetOpen(fd);
        finish(report, check_open(codes_, path, file, how_for(path, true), report));
      }
    });
  }

  void add(std::uint64_t bytes, std::function<void(Report&)> step) {
    batch_.add(bytes, [this, step = std::move(step)](JobOutput& job) {
      JobReportOutput out(job);
      Report report(out, options_);
      step(report);
    });
  }

  void finish(Report& report, bool read) {
    report.flush();
    ++tally_.files;
    if (report.passed_over()) ++tally_.passed_over;
    for (std::size_t i = 0; i < report.said().size(); ++i) tally_.said[i] += report.said()[i];
    if (!read) batch_.mark_unreadable();
  }

  const MciCodes& codes_;
  // How the file `name` is checked.
  FileCheck how_for(std::string_view name, bool display_files_only) const {
    FileCheck how = how_;
    how.name = name;
    how.display_files_only = display_files_only;
    how.every_finding = options_.every;
    return how;
  }

  const FileCheck how_;
  const CheckOptions& options_;
  CheckOutput& output_;
  Tally tally_;
  FileBatch batch_;  // last: its threads end before the rest goes
};

// The config's failure, said as the viewer's own message would name it; empty when read.
std::string config_failure(const ConfigFile& config) {
  switch (config.status) {
    case ConfigFile::Status::kRead:
    case ConfigFile::Status::kSample:
      return {};
    case ConfigFile::Status::kNotFound:
      return std::string(kConfigName) + " not found in the current directory or along PATH";
    case ConfigFile::Status::kNotOpenable:
      return shown_name(config.path) + ": cannot be read (" + config.reason + ")";
    case ConfigFile::Status::kReadError:
      if (config.error == kDiskReadError)
        return shown_name(config.path) + ": shorter than one record (" +
               std::to_string(kTincRecSize) + " bytes)";
      return shown_name(config.path) + ": cannot be read (" + dos_error_words(config.error) + ")";
  }
  return {};
}

}  // namespace

int run_check(ViewerState& state, std::span<const std::string> names, CheckOutput& output,
              const CheckSettings& settings) {
  const bool ansi = state.ansi;
  const ConfigFile config = read_config_file(state.dos, state.config_source);
  if (const std::string failure = config_failure(config); !failure.empty()) {
    output.err(std::string(kProgram) + failure + "\n");
    return kCheckUnreadable;
  }
  state.PAT = config.path;
  state.config_sample = config.status == ConfigFile::Status::kSample;
  fill_substitution_values(config.record, state.values);
  const MciCodes codes(state);

  std::vector<BatchInput> inputs;
  // Standard input has no path: no directory to walk.
  for (const std::string& name : names)
    inputs.push_back(
        {name, name == kStandardInputName ? std::string() : state.dos.host_path(name)});
  FileCheck how{.ansi = ansi,
                .no_ansi = state.no_ansi,
                .dialect_auto = state.dialect_auto,
                .type = state.type};
  if (state.dialect != Dialect::kBoard) how.dialect = state.dialect;
  Checking checking(codes, how, settings, output);
  checking.run(inputs);
  const int code = checking.result();
  // The word on the built-in sample values, said here (and so only here) before the count.
  if (std::atomic<bool>* shown = state.config_source.sample_shown;
      shown != nullptr && shown->exchange(false))
    output.err(std::string(kSampleValuesNote));
  // The count comes last on the error side, so that the report stays one finding a line.
  if (settings.report.format == CheckOptions::Format::kText && output.flushed())
    output.err(checking.summary());
  return code;
}

namespace {

class StdioOutput : public CheckOutput {
 public:
  void out(std::string_view text) override {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) failed_ = errno;
  }
  void err(std::string_view text) override {
    std::fflush(stdout);  // what was reported before comes first on a terminal
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  bool broken() const override { return failed_ != 0; }
  bool flushed() override { return failure() == 0; }
  // errno of a failed write to standard output, or 0.
  int failure() {
    if (std::fflush(stdout) != 0 && failed_ == 0) failed_ = errno;
    return failed_;
  }

 private:
  std::atomic<int> failed_{0};  // written by the jobs in turn, read by the walk
};

}  // namespace

std::string dos_error_words(int error) {
  return FileResult::dos(error).reason;
}

int report_to_stdio(const std::function<int(CheckOutput&)>& command) {
  StdioOutput output;
  const int code = command(output);
  if (const int failure = output.failure(); failure != 0) {
    output.err(std::string(kProgram) +
               "cannot write to standard output: " + std::strerror(failure) + "\n");
    return kCheckUnreadable;
  }
  return code;
}

int check_to_stdio(ViewerState& state, const CheckSettings& settings) {
  std::vector<std::string> names;
  for (int i = 1; i <= state.dos.ParamCount(); ++i) names.push_back(state.dos.ParamStr(i));
  return report_to_stdio([&](CheckOutput& output) {
    if (names.empty()) {
      output.err(std::string(kProgram) + "--check needs a FILE or directory to check\n");
      return kCheckUnreadable;
    }
    return run_check(state, names, output, settings);
  });
}

}  // namespace tincta
