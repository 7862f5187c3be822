#include "batch/ordered_jobs.h"

#include <sched.h>

#include <algorithm>

namespace tincta {
namespace {

// A piece that holds this much output waits for its turn before it writes more.
constexpr std::size_t kHeldBytesMax = 1 << 20;
// What a piece writes is handed on in stretches of about this much.
constexpr std::size_t kGatheredBytes = 16 * 1024;

}  // namespace

OrderedJobs::OrderedJobs(unsigned jobs, ChannelWriter writer)
    : jobs_(std::max(jobs, 1u)), writer_(std::move(writer)) {}

OrderedJobs::~OrderedJobs() {
  wait();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

unsigned OrderedJobs::default_jobs() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

void OrderedJobs::submit(std::function<void(JobOutput&)> work) {
  if (jobs_ == 1) {
    // In turn, on this thread: the output goes straight out.
    JobOutput output(this, 0);
    work(output);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  turn_moved_.wait(lock,
                   [&] { return handed_in_ - first_ < std::size_t{kWaitingPerThread} * jobs_; });
  pieces_.emplace_back().work = std::move(work);
  ++handed_in_;
  if (threads_.size() < jobs_) threads_.emplace_back([this] { worker(); });
  lock.unlock();
  work_ready_.notify_one();
}

void OrderedJobs::wait() {
  if (jobs_ == 1) return;
  std::unique_lock<std::mutex> lock(mutex_);
  turn_moved_.wait(lock, [&] { return first_ == handed_in_; });
}

void OrderedJobs::worker() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    work_ready_.wait(lock, [&] { return closing_ || next_ < handed_in_; });
    if (next_ == handed_in_) return;  // closing, nothing left
    const std::size_t index = next_++;
    std::function<void(JobOutput&)> work = std::move(piece(index).work);
    lock.unlock();
    JobOutput output(this, index);
    work(output);
    output.pass_on();
    lock.lock();
    piece(index).done = true;
    const std::size_t turn = first_;
    release_turns();
    if (first_ != turn) turn_moved_.notify_all();
  }
}

void OrderedJobs::write(std::size_t index, Channel channel, std::string_view text) {
  if (jobs_ == 1) {
    writer_(channel, text);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (index != first_ && piece(index).held_bytes + text.size() > kHeldBytesMax) {
    turn_moved_.wait(lock, [&] { return index == first_; });
  }
  if (index == first_) {
    writer_(channel, text);
    return;
  }
  Piece& p = piece(index);
  p.held.emplace_back(channel, std::string(text));
  p.held_bytes += text.size();
}

void OrderedJobs::release_turns() {
  while (!pieces_.empty()) {
    Piece& head = pieces_.front();
    // Whatever the piece in turn held goes out now; from here it writes straight out.
    for (const auto& [channel, text] : head.held) writer_(channel, text);
    head.held.clear();
    head.held_bytes = 0;
    if (!head.done) return;
    pieces_.pop_front();
    ++first_;
  }
}

void JobOutput::write(Channel channel, std::string_view text) {
  if (jobs_->jobs_ == 1) {
    jobs_->write(index_, channel, text);
    return;
  }
  if (channel != gathered_channel_ || gathered_.size() + text.size() > kGatheredBytes) pass_on();
  gathered_channel_ = channel;
  if (text.size() >= kGatheredBytes) {
    jobs_->write(index_, channel, text);
    return;
  }
  gathered_ += text;
}

void JobOutput::pass_on() {
  if (gathered_.empty()) return;
  jobs_->write(index_, gathered_channel_, gathered_);
  gathered_.clear();
}

}  // namespace tincta
