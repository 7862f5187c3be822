// Pieces of work run side by side on several threads, their output kept in the order in
// which they were handed in: what a piece writes goes out as soon as every piece before
// it is done, so the output is exactly what one thread running them in turn would give.
// At most a few pieces per thread wait their turn, and a piece that has written much
// waits for its turn instead of holding more, so memory is bounded by the threads, not
// by the number of pieces. With one job nothing runs on another thread: each piece runs
// as it is handed in, writing straight through.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tincta {

enum class Channel : std::uint8_t { kOut, kErr };

// Where a piece's output finally goes (standard output and error, say). Called by one
// thread at a time.
using ChannelWriter = std::function<void(Channel, std::string_view)>;

class JobOutput;

class OrderedJobs {
 public:
  OrderedJobs(unsigned jobs, ChannelWriter writer);
  ~OrderedJobs();  // waits for every piece
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  // Hands in the next piece; waits while the threads have enough waiting already.
  void submit(std::function<void(JobOutput&)> work);
  // Waits until every piece handed in has run and its output has gone out.
  void wait();

  // Pieces handed in per thread before submit waits.
  static constexpr unsigned kWaitingPerThread = 4;

  // The number of threads that suits this machine (the processors this process may use).
  static unsigned default_jobs();

 private:
  friend class JobOutput;
  struct Piece {
    std::function<void(JobOutput&)> work;
    std::vector<std::pair<Channel, std::string>> held;  // written before its turn
    std::size_t held_bytes = 0;
    bool done = false;
  };

  void worker();
  void write(std::size_t index, Channel channel, std::string_view text);
  Piece& piece(std::size_t index) { return pieces_[index - first_]; }
  void release_turns();  // with mutex_ held: moves the turn past finished pieces

  unsigned jobs_;
  ChannelWriter writer_;
  std::mutex mutex_;
  std::condition_variable work_ready_;  // a piece to take, or closing
  std::condition_variable turn_moved_;  // first_ went on
  std::deque<Piece> pieces_;            // from first_, the oldest piece not yet written out
  std::size_t first_ = 0;               // the piece whose turn it is
  std::size_t next_ = 0;                // the next piece for a thread to take
  std::size_t handed_in_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

// What a piece writes through: straight out while it is the piece's turn, held until then
// otherwise.
class JobOutput {
 public:
  void write(Channel channel, std::string_view text);
  void out(std::string_view text) { write(Channel::kOut, text); }
  void err(std::string_view text) { write(Channel::kErr, text); }

 private:
  friend class OrderedJobs;
  JobOutput(OrderedJobs* jobs, std::size_t index) : jobs_(jobs), index_(index) {}
  void pass_on();  // hands the jobs what is gathered
  OrderedJobs* jobs_;
  std::size_t index_;
  // With several jobs what a piece writes is gathered here and handed on a stretch at a
  // time (and at the piece's end): the lock taken for each line of a report would cost
  // more than the checking of a small file.
  Channel gathered_channel_ = Channel::kOut;
  std::string gathered_;
};

}  // namespace tincta
