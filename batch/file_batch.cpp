#include "batch/file_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include "batch/removed_on_signal.h"
#include "console/dos/directory.h"
#include "console/dos/dos_error.h"
#include "console/dos/dos_path.h"
#include "console/dos/file_open.h"
#include "console/shown_name.h"

namespace tincta {
namespace {

// Kept for what is not a step's: standard streams, TINCTA.CFG, the font, the directories
// a walk holds open on its way down (tree_walk.cpp), the listing it reads.
constexpr std::size_t kReservedDescriptors = 64;
// Files opened by the walk that wait for their turn, at most, whatever the limit: so many,
// or so many a job where there are more jobs. The pieces of work that wait share them,
// and a piece of only a few small files costs more to hand to a thread than to check.
constexpr std::size_t kWaitingFilesMax = 256;
constexpr std::size_t kWaitingFilesPerJob = 64;

// The descriptors open now: those listed in /proc/self/fd, or the three standard ones
// where it cannot be read.
std::size_t descriptors_in_use() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 3;
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count > 0 ? count - 1 : 3;  // less the listing's own
}

std::size_t free_descriptors() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
  const std::size_t most = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t taken = descriptors_in_use() + kReservedDescriptors;
  return most > taken ? most - taken : 0;
}

std::string_view last_name(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

BatchBudget batch_budget(unsigned asked, const BatchNeeds& needs, std::size_t free) {
  BatchBudget budget;
  const std::size_t per_step = std::max(needs.descriptors, 1u);
  // Each job with its own descriptors and at least one file waiting for it.
  std::size_t jobs = std::clamp<std::size_t>(free / (per_step + 1), 1, std::max(asked, 1u));
  if (needs.temporaries > 0)
    jobs = std::min<std::size_t>(
        jobs, std::max<std::size_t>(RemovedOnSignal::kSlots / needs.temporaries, 1));
  budget.jobs = static_cast<unsigned>(jobs);
  const std::size_t left = free > jobs * per_step ? free - jobs * per_step : 1;
  budget.open_files =
      std::clamp<std::size_t>(left, 1, std::max(kWaitingFilesMax, jobs * kWaitingFilesPerJob));
  return budget;
}

BatchBudget batch_budget(unsigned asked, const BatchNeeds& needs) {
  return batch_budget(asked, needs, free_descriptors());
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) close_file(fd_);
}

bool HeldFile::hold(const std::string& path, const std::string& top) {
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  if (!top.empty()) {
    char top_real[PATH_MAX];
    if (::realpath(top.c_str(), top_real) == nullptr || !lies_below(top_real, real_path(fd))) {
      close_file(fd);
      return false;
    }
  }
  if (fd_ >= 0) close_file(fd_);
  fd_ = fd;
  return true;
}

std::string HeldFile::path() const {
  return "/proc/self/fd/" + std::to_string(fd_);
}

std::string batch_line(std::string_view name, std::string_view message) {
  std::string line = "Tincta: ";
  line.append(shown_name(name)).append(": ").append(message) += '\n';
  return line;
}

FileBatch::FileBatch(unsigned jobs, const BatchNeeds& needs, ChannelWriter writer)
    : needs_(needs), budget_(batch_budget(jobs, needs)), jobs_(budget_.jobs, std::move(writer)) {
  if (budget_.jobs <= 1) {
    needs_.piece_steps = 1;
  } else if (needs_.piece_steps > 1) {
    // The files of all the pieces that may wait at once stay within the budget.
    const std::size_t waiting = std::size_t{OrderedJobs::kWaitingPerThread} * budget_.jobs;
    needs_.piece_steps =
        std::clamp<std::size_t>(budget_.open_files / waiting, 1, needs_.piece_steps);
  }
}

FileBatch::~FileBatch() {
  wait();
}

void FileBatch::walk(std::span<const BatchInput> inputs,
                     const std::function<bool(BatchFile&)>& take,
                     const std::vector<PassedOverDirectory>& passed_over) {
  bool going = true;
  for (const BatchInput& input : inputs) {
    if (!going) return;
    if (!is_directory(input.host)) {
      BatchFile file{input.name, std::string(last_name(input.name)), input.host, nullptr, {}};
      going = take(file);
      continue;
    }
    const int err = walk_tree(
        input.host,
        [&](const TreeEntry& entry) {
          const std::string path =
              entry.path.empty() ? input.name : join_path(input.name, std::string(entry.path));
          switch (entry.kind) {
            case TreeEntry::Kind::kPassedOver:
              say(path,
                  entry.is_directory
                      ? std::string(entry.reason) + ", passed over"
                      : "not a regular file (" + std::string(entry.reason) + "), passed over",
                  false);
              return true;
            case TreeEntry::Kind::kUnreadable:
              say(path, "cannot be read (" + std::string(entry.reason) + ")", true);
              return true;
            case TreeEntry::Kind::kFile:
              break;
          }
          BatchFile file{path, std::string(entry.path),
                         join_path(input.host, std::string(entry.path)), &entry, input.host};
          going = take(file);
          return going;
        },
        passed_over);
    if (err != 0) say(input.name, "cannot be read (" + std::string(errno_reason(err)) + ")", true);
  }
}

void FileBatch::add(std::uint64_t bytes, BatchStep step) {
  steps_.push_back(std::move(step));
  pending_bytes_ += bytes;
  if (pending_bytes_ >= needs_.piece_bytes || steps_.size() >= needs_.piece_steps) hand_in();
}

void FileBatch::say(std::string_view name, std::string_view message, bool unreadable) {
  add(0, [this, line = batch_line(name, message), unreadable](JobOutput& out) {
    out.err(line);
    ++said_;
    if (unreadable) unreadable_ = true;
    if (!unreadable) ++passed_over_;
  });
}

int FileBatch::open(const TreeEntry& entry, int& fd, std::shared_ptr<BatchFileSlot>& slot,
                    bool started) {
  std::size_t open = open_.load();
  while (true) {
    if (open >= budget_.open_files) {
      hand_in();  // the steps gathered hold files too
      open_.wait(open);
      open = open_.load();
      continue;
    }
    if (open_.compare_exchange_weak(open, open + 1)) break;
  }
  slot = std::make_shared<BatchFileSlot>(open_);
  const int err = started ? start_tree_file(entry, fd) : open_tree_file(entry, fd);
  if (err != kOk) slot.reset();
  return err;
}

void FileBatch::hand_in() {
  if (steps_.empty()) return;
  if (steps_.size() == 1) {
    jobs_.submit(std::move(steps_.front()));
  } else {
    jobs_.submit([steps = std::move(steps_)](JobOutput& job) {
      for (const BatchStep& step : steps) step(job);
    });
  }
  steps_.clear();
  pending_bytes_ = 0;
}

void FileBatch::wait() {
  hand_in();
  jobs_.wait();
}

}  // namespace tincta
