// Work over many files, as the check and the picture batch do it: the files named and the
// files under the directories named, in order; what is passed over or cannot be read said
// once, in its place, as one line on the error side; each file a step of ordered work
// (ordered_jobs.h), so that the output is what one thread would give. The jobs, the files
// that may wait open for their turn and the temporaries a picture covers are all bounded
// by one budget drawn from the descriptors this process may open (RLIMIT_NOFILE), so that
// any number of jobs asked for works within it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ordered_jobs.h"
#include "batch/tree_walk.h"

namespace tincta {

// What one step of a batch holds while it runs.
struct BatchNeeds {
  unsigned descriptors = 4;  // open at once while a step runs (its file, its outputs, ...)
  unsigned temporaries = 0;  // files covered by RemovedOnSignal at once
  // Steps are gathered into one piece of work until they come to this many bytes of
  // input or this many steps (handing a piece to a thread costs about what checking a
  // small file does); 1: each step a piece of its own.
  std::uint64_t piece_bytes = 0;
  std::size_t piece_steps = 1;
};

// The limits a batch runs within.
struct BatchBudget {
  unsigned jobs = 1;           // threads
  std::size_t open_files = 1;  // files opened by the walk that may wait for their step
};

// `asked` jobs (at least one) within the descriptors this process may still open and the
// signal slots for temporaries; the fewer jobs when those do not cover them all.
BatchBudget batch_budget(unsigned asked, const BatchNeeds& needs);
// The same, from `free_descriptors` descriptors (for the tests).
BatchBudget batch_budget(unsigned asked, const BatchNeeds& needs, std::size_t free_descriptors);

// One input as named on the command line: how messages name it, and its host path.
struct BatchInput {
  std::string name;
  std::string host;
};

// A file of the batch, handed to the client in order.
struct BatchFile {
  std::string shown;                 // as messages name it: the name given, or joined with its path
  std::string relative;              // below the directory named; a file named: its last name
  std::string host;                  // its host path
  const TreeEntry* entry = nullptr;  // found by a walk (while the visit lasts); nullptr: named
  std::string top;                   // found: the host path of the directory named
};

// A file of the batch held from the moment it is checked until its step ends: opened
// once, links followed, as a descriptor that reads nothing (O_PATH), and checked by what
// that descriptor has open. Every later open of path() reaches that very file, whatever
// is planted at its name since, so that a file a walk found cannot be swapped for one
// outside the tree between the check and the reading.
class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Takes hold of the file at `path`; with `top` (a file a walk found below that
  // directory), only where what the descriptor has open lies below it, links resolved.
  // False, holding nothing, when the file is not there or leads out of the tree.
  bool hold(const std::string& path, const std::string& top = {});
  bool held() const { return fd_ >= 0; }
  // The held file as a path ("/proc/self/fd/N"), to be opened as any other.
  std::string path() const;

 private:
  int fd_ = -1;
};

// A descriptor counted against the budget until this goes.
class BatchFileSlot {
 public:
  explicit BatchFileSlot(std::atomic<std::size_t>& open) : open_(open) {}
  ~BatchFileSlot() {
    open_.fetch_sub(1);
    open_.notify_all();
  }
  BatchFileSlot(const BatchFileSlot&) = delete;
  BatchFileSlot& operator=(const BatchFileSlot&) = delete;

 private:
  std::atomic<std::size_t>& open_;
};

// A step: its output through the job, in its turn.
using BatchStep = std::function<void(JobOutput&)>;

class FileBatch {
 public:
  FileBatch(unsigned jobs, const BatchNeeds& needs, ChannelWriter writer);
  ~FileBatch();  // waits for every step
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  const BatchBudget& budget() const { return budget_; }

  // Walks `inputs` in order and hands each file to `take`; an input that is no directory
  // is a file named. What is passed over or cannot be read is said in its place. `take`
  // returns false to end the walk.
  // The directories of `passed_over` are not entered: each is said with its reason.
  void walk(std::span<const BatchInput> inputs, const std::function<bool(BatchFile&)>& take,
            const std::vector<PassedOverDirectory>& passed_over = {});

  // The next step, after those added before; `bytes` the size of its input.
  void add(std::uint64_t bytes, BatchStep step);
  // A line said on the error side in its place ("Tincta: NAME: MESSAGE"), and the batch
  // marked as not all read when `unreadable`.
  void say(std::string_view name, std::string_view message, bool unreadable);

  // Opens a file the walk found while its directory is held, counted against the budget
  // of open files: waits (after handing in the steps gathered) while they are all taken.
  // 0 with `fd` and `slot` set, or a DOS error number. `started` only: the step that
  // reads it finishes the open (finish_tree_file), which takes that work off the walk.
  int open(const TreeEntry& entry, int& fd, std::shared_ptr<BatchFileSlot>& slot,
           bool started = false);

  void mark_unreadable() { unreadable_ = true; }
  // The entries said on the error side so far, and those of them passed over.
  std::size_t entries_said() const { return said_; }
  std::size_t passed_over() const { return passed_over_; }
  bool unreadable() const { return unreadable_; }
  // Hands in what is gathered and waits until every step has run and its output gone out.
  void wait();

 private:
  void hand_in();

  BatchNeeds needs_;
  BatchBudget budget_;
  std::atomic<std::size_t> open_{0};
  std::atomic<bool> unreadable_{false};
  std::atomic<std::size_t> said_{0};
  std::atomic<std::size_t> passed_over_{0};
  std::vector<BatchStep> steps_;  // gathered, not yet handed in
  std::uint64_t pending_bytes_ = 0;
  OrderedJobs jobs_;  // last: its threads end before the rest goes
};

// "Tincta: NAME: MESSAGE\n", the form of every line a batch says, NAME as messages show
// names (console/shown_name.h); a name within MESSAGE is the caller's to show so.
std::string batch_line(std::string_view name, std::string_view message);

}  // namespace tincta
