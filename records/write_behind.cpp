// WriteBehind: a writer thread and its bounded queue of buffers.
#include "records/write_behind.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

namespace karven {

namespace {

// Hand-overs not yet written, the one being written among them: enough
// that the thread filling them goes on reading while one is written slowly.
constexpr std::size_t kInFlight = 4;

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

bool WriteBehind::post(std::vector<std::string>& buffers) {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  freed_.wait(lock, [&] { return failed_ || pending_.size() + (writing_ ? 1 : 0) < kInFlight; });
  waiting_ = false;
  if (failed_) return false;
  pending_.push_back(std::move(buffers));
  buffers.clear();
  if (!spareLists_.empty()) {
    buffers = std::move(spareLists_.back());
    spareLists_.pop_back();
  }
  const bool wake = idle_;
  lock.unlock();
  // Only a thread asleep needs waking; a busy one finds the buffers itself.
  if (wake) posted_.notify_one();
  return true;
}

std::string WriteBehind::spare() {
  const std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::string buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

bool WriteBehind::drain() {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  freed_.wait(lock, [&] { return failed_ || (pending_.empty() && !writing_); });
  waiting_ = false;
  return !failed_;
}

std::size_t WriteBehind::writeOut(const std::vector<std::string>& buffers, int& error) const {
  std::vector<iovec> pieces;
  pieces.reserve(buffers.size());
  for (const std::string& buffer : buffers) {
    if (!buffer.empty()) pieces.push_back({const_cast<char*>(buffer.data()), buffer.size()});
  }
  std::size_t done = 0;
  std::size_t first = 0;  // the piece the next write starts in
  error = 0;
  while (first < pieces.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
    const ssize_t n = ::writev(fd_, pieces.data() + first, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? EIO : errno;
      return done;
    }
    done += static_cast<std::size_t>(n);
    // Past the pieces written whole; into the one written in part.
    auto left = static_cast<std::size_t>(n);
    while (first < pieces.size() && left >= pieces[first].iov_len) left -= pieces[first++].iov_len;
    if (left > 0) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
      pieces[first].iov_len -= left;
    }
  }
  return done;
}

void WriteBehind::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    idle_ = true;
    posted_.wait(lock, [&] { return stopping_ || failed_ || !pending_.empty(); });
    idle_ = false;
    if (failed_ || pending_.empty()) return;
    std::vector<std::string> buffers = std::move(pending_.front());
    pending_.pop_front();
    writing_ = true;
    lock.unlock();
    int error = 0;
    const std::size_t done = writeOut(buffers, error);
    // A failure is told with the bytes of the whole hand-over, as one buffer.
    std::string failedBytes;
    if (error != 0) {
      for (const std::string& buffer : buffers) failedBytes += buffer;
    }
    lock.lock();
    writing_ = false;
    if (error != 0) {
      failed_ = true;
      pending_.clear();
      failure_ = {error, std::move(failedBytes), done};
    } else {
      written_ += static_cast<std::int64_t>(done);
      for (std::string& buffer : buffers) {
        buffer.clear();
        spare_.push_back(std::move(buffer));
      }
      buffers.clear();
      spareLists_.push_back(std::move(buffers));
    }
    // Only a poster asleep needs waking.
    if (waiting_) freed_.notify_one();
  }
}

}  // namespace karven
