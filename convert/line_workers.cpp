#include "convert/line_workers.h"

#include <algorithm>
#include <utility>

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
                         const LineFormatter* formatter, PointSink* beside)
    : conversion_(conversion), sheet_(sheet), formatter_(formatter), beside_(beside) {
  const auto count = static_cast<std::size_t>(std::max(workers, 1));
  batches_.resize(count * kBatchesPerWorker);
  done_.assign(batches_.size(), 0);
  threads_.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this](std::stop_token stop) { work(stop); });
  if (beside_ != nullptr) threads_.emplace_back([this](std::stop_token stop) { follow(stop); });
}

LineWorkers::~LineWorkers() {
  for (std::jthread& thread : threads_) thread.request_stop();
  // The jthreads join as they are destroyed, before what they use.
  threads_.clear();
}

void LineWorkers::useHeader(const SurveyHeader& header) { header_ = header; }

// The slot of the batch to fill: written already (not full), and taken by
// the sink beside, which may lag the writer by a few batches.
void LineWorkers::claimSlot() {
  if (beside_ != nullptr) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return queued_ - followed_ < batches_.size(); });
  }
  Batch& batch = batches_[queued_ % batches_.size()];
  batch.count = 0;
  batch.readings = 0;
  batch.failure = nullptr;
  filling_ = true;
}

void LineWorkers::add(const LineBuffer& buffer) {
  if (!filling_) claimSlot();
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
  if (!filling_) return;
  filling_ = false;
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
  const auto isDone = [&] { return done_[slot] == released_ + 1; };
  if (!isDone()) {
    if (!wait) return nullptr;
    finished_.wait(lock, isDone);
  }
  return &batches_[slot];
}

void LineWorkers::rethrowBesideFailure() {
  std::exception_ptr failure;
  {
    const std::lock_guard lock(mutex_);
    failure = std::exchange(besideFailure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void LineWorkers::release() {
  ++released_;
  if (beside_ != nullptr) rethrowBesideFailure();
}

void LineWorkers::waitForBeside() {
  if (beside_ == nullptr) return;
  {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return followed_ == queued_; });
  }
  rethrowBesideFailure();
}

void LineWorkers::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!work_.wait(lock, stop, [&] { return taken_ < handedOver_; })) return;
    const std::uint64_t number = taken_++;
    const std::size_t slot = number % batches_.size();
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
    done_[slot] = number + 1;
    // The writer and the sink beside may both be waiting for this one.
    finished_.notify_all();
    if (beside_ != nullptr) besideReady_.notify_one();
  }
}

void LineWorkers::follow(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto ready = [&] { return followed_ < handedOver_ && done_[followed_ % batches_.size()] == followed_ + 1; };
    if (!besideReady_.wait(lock, stop, ready)) return;
    const Batch& batch = batches_[followed_ % batches_.size()];
    const bool skip = besideFailed_ || batch.failure;
    lock.unlock();
    std::exception_ptr failure;
    if (!skip) {
      try {
        for (std::size_t i = 0; i < batch.count; ++i) {
          const Line& line = batch.lines[i];
          if (line.points.empty()) continue;
          beside_->lineStarted(line.track.lineId());
          beside_->points(line.points);
          beside_->lineEnded();
        }
      } catch (...) {
        failure = std::current_exception();
      }
    }
    lock.lock();
    if (failure) {
      besideFailure_ = failure;
      besideFailed_ = true;
    }
    ++followed_;
    finished_.notify_all();
  }
}

}  // namespace karven
