#pragma once
// Bytes for one descriptor written out by a thread of its own, a bounded
// number of hand-overs behind the thread that fills them, so that filling
// the next and writing the last overlap.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace karven {

class WriteBehind {
 public:
  // What a failed write left: the bytes of the hand-over it was writing and
  // how many of them reached the file; nothing handed over after it is written.
  struct Failure {
    int error = 0;
    std::string bytes;
    std::size_t done = 0;
  };

  explicit WriteBehind(int fd);
  // Writes what was handed over, unless a write failed, then stops.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Hands the buffers over to be written, in order, with one write where
  // the system takes them all, and leaves buffers empty; waits while every
  // hand-over is in flight. False once a write has failed.
  bool post(std::vector<std::string>& buffers);
  // An empty buffer, with the storage of one written if there is one.
  std::string spare();
  // Waits until every byte handed over is in the file, or a write failed;
  // false on a failure.
  bool drain();
  // Bytes in the file, written from whole hand-overs; only after drain.
  std::int64_t written() const { return written_; }
  // Only after drain returned false.
  const Failure& failure() const { return failure_; }

 private:
  void run();
  // The buffers to the file; how many bytes of them reached it, and the error that stopped it, or 0.
  std::size_t writeOut(const std::vector<std::string>& buffers, int& error) const;

  const int fd_;
  std::mutex mutex_;
  std::condition_variable posted_;  // to the thread: buffers to write, or stop
  std::condition_variable freed_;   // to the poster: buffers written, or a failure
  std::deque<std::vector<std::string>> pending_;
  std::vector<std::string> spare_;  // written buffers, their storage kept
  std::vector<std::vector<std::string>> spareLists_;  // emptied hand-overs, their storage kept
  bool writing_ = false;   // the thread has a hand-over out of pending_
  bool idle_ = false;      // the thread waits for posted_
  bool waiting_ = false;   // the poster waits for freed_
  bool stopping_ = false;
  bool failed_ = false;
  std::int64_t written_ = 0;  // under mutex_
  Failure failure_;           // under mutex_, once failed_
  std::thread thread_;        // last: started once the rest is ready
};

}  // namespace karven
