#include "convert/line_workers.h"

#include <algorithm>

namespace karven {

namespace {

// Enough for every worker to find a line while the writer catches up.
constexpr std::size_t kLinesPerWorker = 4;

}  // namespace

LineWorkers::LineWorkers(std::int32_t workers, const LineConversion& conversion, const MapSheet& sheet,
                         const LineFormatter* formatter)
    : conversion_(conversion), sheet_(sheet), formatter_(formatter) {
  const auto count = static_cast<std::size_t>(std::max(workers, 1));
  lines_.resize(count * kLinesPerWorker);
  done_.assign(lines_.size(), 0);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this](std::stop_token stop) { work(stop); });
}

LineWorkers::~LineWorkers() {
  for (std::jthread& thread : threads_) thread.request_stop();
  // The jthreads join as they are destroyed, before what they use.
  threads_.clear();
}

void LineWorkers::useHeader(const SurveyHeader& header) { header_ = header; }

void LineWorkers::submit(const LineBuffer& buffer) {
  // No worker touches this slot until the line is queued.
  Line& line = lines_[submitted_ % lines_.size()];
  const LineTrack track = LineTrack::of(buffer);
  line.readings.assign(track.readings.begin(), track.readings.end());
  line.track = track;
  line.track.readings = line.readings;
  line.failure = nullptr;
  ++submitted_;
  {
    const std::lock_guard lock(mutex_);
    queued_ = submitted_;
  }
  work_.notify_one();
}

const LineWorkers::Line* LineWorkers::oldest(bool wait) {
  if (empty()) return nullptr;
  const std::size_t slot = released_ % lines_.size();
  std::unique_lock lock(mutex_);
  if (!done_[slot]) {
    if (!wait) return nullptr;
    finished_.wait(lock, [&] { return done_[slot] != 0; });
  }
  return &lines_[slot];
}

void LineWorkers::release() {
  {
    const std::lock_guard lock(mutex_);
    done_[released_ % lines_.size()] = 0;
  }
  ++released_;
}

void LineWorkers::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!work_.wait(lock, stop, [&] { return taken_ < queued_; })) return;
    const std::size_t slot = taken_++ % lines_.size();
    lock.unlock();
    Line& line = lines_[slot];
    try {
      conversion_.place(line.track, sheet_, header_, line.points);
      if (formatter_ != nullptr && !line.points.empty()) {
        formatter_->format(line.track.lineId(), line.points, line.formatted);
      }
    } catch (...) {
      line.failure = std::current_exception();
    }
    lock.lock();
    done_[slot] = 1;
    finished_.notify_all();
  }
}

}  // namespace karven
