// What a failed write to the terminal or to the output stream does: it ends the program
// at once, by ProgramExit. A terminal that hung up (EIO, EPIPE) ends it quietly with 255,
// as SIGHUP does; any other failure ends it with the run-time error report and its DOS
// number as exit code (101 for a full disk, 6 for a closed output or a reader that went
// away), the report going to standard error after the terminal has been given back.
#pragma once

namespace tincta {

enum class OutputKind { kTerminal, kStream };

struct WriteFailureEnd {
  int exit_code;
  bool report;  // false: the end is quiet
};

// How a write to `output` that failed with errno `err` ends the program.
WriteFailureEnd end_for_failed_write(OutputKind output, int err);

// One back end's record of its first failed write.
class WriteFailure {
 public:
  explicit WriteFailure(OutputKind output) : output_(output) {}

  // True after the first failure: the back end writes nothing more.
  bool failed() const { return failed_; }
  // Records the failure of errno `err` and ends the program (throws ProgramExit).
  [[noreturn]] void fail(int err);
  // Writes the run-time error report to standard error when the failure asks for one,
  // once; the back end calls it last, after giving the terminal back. Never throws.
  void report() noexcept;

 private:
  OutputKind output_;
  bool failed_ = false;
  bool reported_ = false;
  WriteFailureEnd end_{0, false};
};

}  // namespace tincta
