// Tincta --check FILE...: each file checked as the viewer would show it, with the sample
// values of the TINCTA.CFG found as the viewer finds it; a directory stands for the files
// under it (batch/file_batch.h), those that are no display file passed over with a
// note. One problem a line, as a compiler reports:
//   FILE:LINE:COLUMN: error|warning|note: message [rule-name]
// with FILE as named (a directory's files under its name), LINE and COLUMN 1-based and
// counted in the file's bytes; or with --format json one JSON object a line with the same
// fields. What cannot be read is said in a line on the error side and the other files
// are still checked. FILE "-" is standard input. No terminal is needed and no key is read.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "check/check_options.h"

namespace tincta {

struct ViewerState;

// Where the report goes: standard output and standard error, in the program.
class CheckOutput {
 public:
  virtual ~CheckOutput() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
  // True once the report can no longer be written: the files left are not checked.
  virtual bool broken() const { return false; }
  // Writes out what is held: false when the report could not be written.
  virtual bool flushed() { return !broken(); }
};

// The FILE that stands for standard input, read to its end whatever it is (a pipe too).
inline constexpr std::string_view kStandardInputName = "-";

inline constexpr int kCheckClean = 0;
inline constexpr int kCheckProblems = 1;    // errors or warnings; notes alone are clean
inline constexpr int kCheckUnreadable = 2;  // a file, or TINCTA.CFG, could not be read

// How the check runs. `jobs`: the files checked side by side (1: one after another on
// this thread); the report is the same whatever their number. `report`: the rules, notes
// and form of the report.
struct CheckSettings {
  unsigned jobs = 1;
  CheckOptions report{};
};

// Checks `names` (at least one) and returns the exit code; with state.ansi, as
// Tincta --ansi shows them. Fills state's substitution values.
int run_check(ViewerState& state, std::span<const std::string> names, CheckOutput& output,
              const CheckSettings& settings = {});

// Runs `command` with the report on standard output and the rest on standard error; a
// report that cannot be written is said there too, with exit code 2.
int report_to_stdio(const std::function<int(CheckOutput&)>& command);

// A DOS error number as a message says why a file cannot be read.
std::string dos_error_words(int error);

// The command as the program runs it: the files are the arguments of state's command
// line, the report goes to standard output and the rest to standard error. No file
// named, or a report that cannot be written, is said there too, with exit code 2.
int check_to_stdio(ViewerState& state, const CheckSettings& settings = {});

}  // namespace tincta
