// WriteBehind: a writer thread and its bounded queue of buffers.
#include "records/write_behind.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace karven {

namespace {

// Buffers handed over and not yet written, the one being written among them.
constexpr std::size_t kInFlight = 2;

}  // namespace

WriteBehind::WriteBehind(int fd) : fd_(fd), thread_([this] { run(); }) {}

WriteBehind::~WriteBehind() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  posted_.notify_one();
  thread_.join();
}

bool WriteBehind::post(std::string& bytes) {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  freed_.wait(lock, [&] { return failed_ || pending_.size() + (writing_ ? 1 : 0) < kInFlight; });
  waiting_ = false;
  if (failed_) return false;
  pending_.push_back(std::move(bytes));
  bytes.clear();
  if (!spare_.empty()) {
    bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  const bool wake = idle_;
  lock.unlock();
  // Only a thread asleep needs waking; a busy one finds the buffer itself.
  if (wake) posted_.notify_one();
  return true;
}

bool WriteBehind::drain() {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  freed_.wait(lock, [&] { return failed_ || (pending_.empty() && !writing_); });
  waiting_ = false;
  return !failed_;
}

void WriteBehind::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    idle_ = true;
    posted_.wait(lock, [&] { return stopping_ || failed_ || !pending_.empty(); });
    idle_ = false;
    if (failed_ || pending_.empty()) return;
    std::string bytes = std::move(pending_.front());
    pending_.pop_front();
    writing_ = true;
    lock.unlock();
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n == 0 ? EIO : errno;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    lock.lock();
    writing_ = false;
    if (error != 0) {
      failed_ = true;
      pending_.clear();
      failure_ = {error, std::move(bytes), done};
    } else {
      written_ += static_cast<std::int64_t>(bytes.size());
      bytes.clear();
      spare_.push_back(std::move(bytes));
    }
    // Only a poster asleep needs waking.
    if (waiting_) freed_.notify_one();
  }
}

}  // namespace karven
