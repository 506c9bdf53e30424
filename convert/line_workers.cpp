#include "convert/line_workers.h"

#include <algorithm>

namespace karven {

namespace {

// Enough for every worker to find a batch while the writer catches up.
constexpr std::size_t kBatchesPerWorker = 2;
// A batch is handed over at this many readings, or lines: a few hundred
// microseconds of work, beside the tens that waking a sleeping worker can
// take. Short lines fill a batch by their readings long before the line cap.
constexpr std::size_t kBatchReadings = 8192;
constexpr std::size_t kMostLinesPerBatch = 128;

}  // namespace

LineWorkers::LineWorkers(std::int32_t workers, const LineConversion& conversion, const MapSheet& sheet,
                         const LineFormatter* formatter)
    : conversion_(conversion), sheet_(sheet), formatter_(formatter) {
  const auto count = static_cast<std::size_t>(std::max(workers, 1));
  batches_.resize(count * kBatchesPerWorker);
  done_.assign(batches_.size(), 0);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this](std::stop_token stop) { work(stop); });
}

LineWorkers::~LineWorkers() {
  for (std::jthread& thread : threads_) thread.request_stop();
  // The jthreads join as they are destroyed, before what they use.
  threads_.clear();
}

void LineWorkers::useHeader(const SurveyHeader& header) { header_ = header; }

void LineWorkers::add(const LineBuffer& buffer) {
  // No worker touches the batch being filled until it is handed over.
  Batch& batch = batches_[queued_ % batches_.size()];
  if (batch.count == batch.lines.size()) batch.lines.emplace_back();
  Line& line = batch.lines[batch.count++];
  const LineTrack track = LineTrack::of(buffer);
  line.readings.assign(track.readings.begin(), track.readings.end());
  line.track = track;
  line.track.readings = line.readings;
  batch.readings += line.readings.size();
  if (batch.readings >= kBatchReadings || batch.count == kMostLinesPerBatch) handOver();
}

void LineWorkers::handOver() {
  if (full() || batches_[queued_ % batches_.size()].count == 0) return;
  ++queued_;
  {
    const std::lock_guard lock(mutex_);
    handedOver_ = queued_;
  }
  work_.notify_one();
}

const LineWorkers::Batch* LineWorkers::oldest(bool wait) {
  if (queued_ == released_) return nullptr;
  const std::size_t slot = released_ % batches_.size();
  std::unique_lock lock(mutex_);
  if (!done_[slot]) {
    if (!wait) return nullptr;
    finished_.wait(lock, [&] { return done_[slot] != 0; });
  }
  return &batches_[slot];
}

void LineWorkers::release() {
  const std::size_t slot = released_ % batches_.size();
  {
    const std::lock_guard lock(mutex_);
    done_[slot] = 0;
  }
  Batch& batch = batches_[slot];
  batch.count = 0;
  batch.readings = 0;
  batch.failure = nullptr;
  ++released_;
}

void LineWorkers::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!work_.wait(lock, stop, [&] { return taken_ < handedOver_; })) return;
    const std::size_t slot = taken_++ % batches_.size();
    lock.unlock();
    Batch& batch = batches_[slot];
    try {
      for (std::size_t i = 0; i < batch.count; ++i) {
        Line& line = batch.lines[i];
        conversion_.place(line.track, sheet_, header_, line.points);
        if (formatter_ != nullptr && !line.points.empty()) {
          formatter_->format(line.track.lineId(), line.points, line.formatted);
        }
      }
    } catch (...) {
      batch.failure = std::current_exception();
    }
    lock.lock();
    done_[slot] = 1;
    finished_.notify_one();
  }
}

}  // namespace karven
