#include "viewer/check/check_command.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/dos/directory.h"
#include "console/dos/dos_error.h"
#include "console/dos/dos_path.h"
#include "console/dos/file_open.h"
#include "console/dos/text_file.h"
#include "viewer/check/file_check.h"
#include "viewer/check/mci_codes.h"
#include "viewer/config_file.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

constexpr std::string_view kProgram = "Tincta: ";
// The report is handed on in blocks of about this size.
constexpr std::size_t kFlushAt = 64 * 1024;

// Formats each problem into the report and counts them.
class Report : public ProblemSink {
 public:
  explicit Report(CheckOutput& output) : output_(output) {}
  ~Report() override { flush(); }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  void start(std::string_view name) { name_ = name; }

  void report(std::span<const Problem> problems) override {
    for (const Problem& p : problems) {
      text_.append(name_);
      append_number(p.line);
      append_number(p.column);
      text_.append(": ").append(p.message).append(" [");
      text_.append(rule_row(p.rule).name).append("]\n");
    }
    problems_ += problems.size();
    if (text_.size() >= kFlushAt) flush();
  }

  // A line on the error side, after the report so far.
  void error(std::string_view name, std::string_view message) {
    flush();
    output_.err(std::string(kProgram) + std::string(name) + ": " + std::string(message) + "\n");
  }

  void flush() {
    if (text_.empty()) return;
    output_.out(text_);
    text_.clear();
  }

  std::size_t problems() const { return problems_; }

 private:
  // ':' and the number.
  template <class Number>
  void append_number(Number n) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    text_ += ':';
    text_.append(digits, result.ptr);
  }

  CheckOutput& output_;
  std::string name_;
  std::string text_;
  std::size_t problems_ = 0;
};

// A directory's TINCTA.CFG holds sample values, not text to show.
bool is_config_file(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  return names_equal_ignoring_case(name, kConfigName);
}

// Checks the file open as `file`: false when it could not be read (said on the error
// side). A pseudo-file is not read at all.
bool check_open(const MciCodes& codes, const std::string& name, TextFile& file, bool ansi,
                Report& report) {
  if (file.pseudo()) {
    report.error(name, "not a regular file (" + std::string(kPseudoFileName) + ")");
    return false;
  }
  report.start(name);
  const int err = check_file(file, codes, ansi, report);
  report.flush();  // a report that can no longer be written shows after each file
  if (err == kOk) return true;
  report.error(name, "cannot be read (" + dos_error_words(err) + ")");
  return false;
}

// A file named on the command line.
bool check_named(const MciCodes& codes, const std::string& name, const std::string& host, bool ansi,
                 Report& report) {
  TextFile file;
  std::string why;
  if (file.ResetHost(host, &why) != kOk) {
    report.error(name, "cannot be read (" + why + ")");
    return false;
  }
  return check_open(codes, name, file, ansi, report);
}

// The files under the directory `host`, named under `name`: false when one could not be
// read. What holds no text (a FIFO, a device, a pseudo-file) is passed over with a word.
bool check_tree(const MciCodes& codes, const std::string& name, const std::string& host, bool ansi,
                Report& report, const CheckOutput& output) {
  bool all_read = true;
  const int err = walk_tree(host, [&](const TreeEntry& entry) {
    if (output.broken()) return false;
    const std::string path = entry.path.empty() ? name : join_path(name, std::string(entry.path));
    switch (entry.kind) {
      case TreeEntry::Kind::kPassedOver:
        report.error(path, "not a regular file (" + std::string(entry.reason) + "), passed over");
        return true;
      case TreeEntry::Kind::kUnreadable:
        report.error(path, "cannot be read (" + std::string(entry.reason) + ")");
        all_read = false;
        return true;
      case TreeEntry::Kind::kFile:
        break;
    }
    if (is_config_file(entry.path)) return true;
    int fd = -1;
    TextFile file;
    if (const int open_err = open_tree_file(entry, fd); open_err != kOk) {
      report.error(path, "cannot be read (" + dos_error_words(open_err) + ")");
      all_read = false;
      return true;
    }
    file.ResetOpen(fd);
    all_read &= check_open(codes, path, file, ansi, report);
    return true;
  });
  if (err != 0) {
    report.error(name, "cannot be read (" + std::string(errno_reason(err)) + ")");
    return false;
  }
  return all_read;
}

// The config's failure, said as the viewer's own message would name it; empty when read.
std::string config_failure(const ConfigFile& config) {
  switch (config.status) {
    case ConfigFile::Status::kRead:
      return {};
    case ConfigFile::Status::kNotFound:
      return std::string(kConfigName) + " not found in the current directory or along PATH";
    case ConfigFile::Status::kNotOpenable:
      return config.path + ": cannot be read (" + dos_error_words(kAccessDenied) + ")";
    case ConfigFile::Status::kReadError:
      if (config.error == kDiskReadError)
        return config.path + ": shorter than one record (" + std::to_string(kTincRecSize) +
               " bytes)";
      return config.path + ": cannot be read (" + dos_error_words(config.error) + ")";
  }
  return {};
}

}  // namespace

int run_check(ViewerState& state, std::span<const std::string> names, CheckOutput& output) {
  const bool ansi = state.ansi;
  const ConfigFile config = read_config_file(state.dos);
  if (const std::string failure = config_failure(config); !failure.empty()) {
    output.err(std::string(kProgram) + failure + "\n");
    return kCheckUnreadable;
  }
  state.PAT = config.path;
  fill_substitution_values(config.record, state.values);
  const MciCodes codes(state);

  bool all_read = true;
  Report report(output);
  for (const std::string& name : names) {
    if (output.broken()) break;
    const std::string host = state.dos.host_path(name);
    all_read &= is_directory(host) ? check_tree(codes, name, host, ansi, report, output)
                                   : check_named(codes, name, host, ansi, report);
  }
  report.flush();
  if (!all_read) return kCheckUnreadable;
  return report.problems() > 0 ? kCheckProblems : kCheckClean;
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
  // errno of a failed write to standard output, or 0.
  int failure() {
    if (std::fflush(stdout) != 0 && failed_ == 0) failed_ = errno;
    return failed_;
  }

 private:
  int failed_ = 0;
};

}  // namespace

std::string dos_error_words(int error) {
  const std::string_view text = dos_error_reason(error);
  return text.empty() ? "DOS error " + std::to_string(error) : std::string(text);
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

int check_to_stdio(ViewerState& state) {
  std::vector<std::string> names;
  for (int i = 1; i <= state.dos.ParamCount(); ++i) names.push_back(state.dos.ParamStr(i));
  return report_to_stdio([&](CheckOutput& output) {
    if (names.empty()) {
      output.err(std::string(kProgram) + "--check needs a FILE or directory to check\n");
      return kCheckUnreadable;
    }
    return run_check(state, names, output);
  });
}

}  // namespace tincta
