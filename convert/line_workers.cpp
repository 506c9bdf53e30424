// The batch slots, the worker threads, the thread of the sink beside, and the writer's waits for them.
#include "convert/line_workers.h"

#include <algorithm>
#include <utility>

#include "survey/rddata.h"

namespace karven {

namespace {

// Enough for every thread to find a batch while the writer catches up; and
// no more than eight threads can use, each batch holding up to a megabyte
// (its points, its parse buffer, its text): past some eight threads the
// writer is the bound.
constexpr std::size_t kBatchesPerThread = 2;
constexpr std::size_t kMostBatches = 16;
// A batch is handed over at this many bytes of records (some 8000 readings),
// or lines: a few hundred microseconds of work, beside the tens that waking
// a sleeping worker can take. Short lines fill a batch by their bytes long
// before the line cap.
constexpr std::size_t kBatchBytes = 48 * 1024;
constexpr std::size_t kMostLinesPerBatch = 128;

// The reader's messages on a line, kept for the writer to give in order.
class KeptMessages final : public ReaderMessages {
 public:
  explicit KeptMessages(std::vector<std::string>& kept) : kept_(kept) {}
  void readerMessage(std::string_view text) override { kept_.emplace_back(text); }

 private:
  std::vector<std::string>& kept_;
};

}  // namespace

LineWorkers::LineWorkers(std::int32_t workers, const LineConversion& conversion, const MapSheet& sheet,
                         const LineFormatter* formatter, PointSink* beside)
    : conversion_(conversion),
      sheet_(sheet),
      formatter_(formatter),
      beside_(beside),
      preparer_(beside != nullptr ? beside->preparer() : nullptr),
      keepPoints_(formatter == nullptr || beside != nullptr),
      batches_(std::min((static_cast<std::size_t>(std::max(workers, 1)) + 1) * kBatchesPerThread, kMostBatches)),
      readers_(batches_.size()),
      done_(batches_.size()) {
  // A worker past one a batch would never find one to take: -j 256 costs
  // no more stacks and arenas than the batches can keep busy.
  const auto count = std::min(static_cast<std::size_t>(std::max(workers, 1)), batches_.size());
  workers_ = count;
  threads_.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this](std::stop_token stop) { work(stop); });
  if (beside_ != nullptr) threads_.emplace_back([this](std::stop_token stop) { follow(stop); });
}

LineWorkers::~LineWorkers() {
  for (std::jthread& thread : threads_) thread.request_stop();
  // The jthreads join as they are destroyed, before what they use.
  threads_.clear();
}

void LineWorkers::inputEnded() {
  for (std::size_t i = 0; i < workers_; ++i) threads_[i].request_stop();
}

void LineWorkers::useHeader(const SurveyHeader& header) {
  header_ = header;
  // The sink beside is done with the last file's lines, and waits for this one's.
  besideAtFileEnd_ = false;
}

template <typename Ready>
void LineWorkers::waitAsWriter(Ready ready) {
  if (ready()) return;
  std::unique_lock lock(writerMutex_);
  writerWaiting_.store(true);
  finished_.wait(lock, ready);
  writerWaiting_.store(false);
}

// Called after what the writer may be waiting for is stored: either the
// writer sees it before it sleeps, or this sees the writer waiting, and
// then the lock makes sure it is asleep before it is woken.
void LineWorkers::wakeWriter() {
  if (!writerWaiting_.load()) return;
  { const std::lock_guard lock(writerMutex_); }
  finished_.notify_one();
}

// The slot of the batch to fill: written already (not full), and taken by
// the sink beside, which may lag the writer by a few batches.
void LineWorkers::claimSlot() {
  if (beside_ != nullptr) waitAsWriter([&] { return queued_ - followed_.load() < batches_.size(); });
  Batch& batch = batches_[queued_ % batches_.size()];
  batch.count = 0;
  batch.bytes = 0;
  batch.failure = nullptr;
  filling_ = true;
}

LineWorkers::Line& LineWorkers::next() {
  if (!filling_) claimSlot();
  // No worker touches the batch being filled until it is handed over.
  Batch& batch = batches_[queued_ % batches_.size()];
  if (batch.count == batch.lines.size()) batch.lines.emplace_back();
  return batch.lines[batch.count];
}

void LineWorkers::add() {
  Batch& batch = batches_[queued_ % batches_.size()];
  batch.bytes += batch.lines[batch.count++].records.text.size();
  if (batch.bytes >= kBatchBytes || batch.count == kMostLinesPerBatch) handOver();
}

void LineWorkers::handOver(bool wakeWorker) {
  if (!filling_) return;
  filling_ = false;
  ++queued_;
  bool noneAwake = false;
  {
    const std::lock_guard lock(mutex_);
    handedOver_ = queued_;
    noneAwake = idle_ == workers_;
  }
  // A worker awake finds the batch when it next looks.
  if (wakeWorker && noneAwake) work_.notify_one();
}

LineWorkers::Batch* LineWorkers::oldest(bool wait) {
  if (queued_ == released_) return nullptr;
  const std::size_t slot = released_ % batches_.size();
  const auto isDone = [&] { return done_[slot].load() == released_ + 1; };
  if (!isDone()) {
    if (!wait) return nullptr;
    // Rather than wait, work on what no worker has begun.
    std::uint64_t number = 0;
    while (!isDone() && takeBatch(number)) convertBatch(number, writerPoints_);
    waitAsWriter(isDone);
  }
  return &batches_[slot];
}

void LineWorkers::rethrowBesideFailure() {
  if (!besideFailing_.load()) return;
  std::exception_ptr failure;
  {
    const std::lock_guard lock(besideMutex_);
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
  waitAsWriter([&] { return followed_.load() == queued_; });
  rethrowBesideFailure();
}

bool LineWorkers::takeBatch(std::uint64_t& number) {
  {
    const std::lock_guard lock(mutex_);
    if (taken_ == handedOver_) return false;
    // The oldest itself, which the writer would only wait for, or one no
    // worker is free for.
    if (taken_ == released_ || idle_ == 0) {
      number = taken_++;
      return true;
    }
  }
  work_.notify_one();
  return false;
}

// RDDATA on the line's records as it would have read them in the file.
void LineWorkers::readLine(Line& line, Reader& reader) const {
  line.messages.clear();
  KeptMessages messages(line.messages);
  reader.file.openTaken(line.records.text, line.records.failedAfter);
  if (!reader.buffer) reader.buffer = std::make_unique<LineBuffer>();
  LineBuffer& buffer = *reader.buffer;
  bool errorFlag = false;
  bool endFlag = false;
  line.read = RDDATA(reader.file, header_, buffer, messages, errorFlag, endFlag, line.fault);
  line.refused = errorFlag;
  line.record = line.records.recordsBefore + reader.file.recordNumber();
  line.placed = 0;
  if (!line.read || line.refused) {
    line.points.clear();
    return;
  }
  line.figures = LineFigures::of(buffer, 0);
  // Over the slot's buffer: placed before the next line is read into it.
  line.track = LineTrack::of(buffer);
}

void LineWorkers::convertBatch(std::uint64_t number, std::vector<SurveyPoint>& ownPoints) {
  const std::size_t slot = number % batches_.size();
  Batch& batch = batches_[slot];
  Reader& reader = readers_[slot];
  try {
    for (std::size_t i = 0; i < batch.count; ++i) {
      Line& line = batch.lines[i];
      readLine(line, reader);
      if (!line.read || line.refused) continue;
      // Placed where they are formatted straight after, they are still in
      // the processor's cache; and a kept line's vector keeps its size, so
      // that placing it writes each point once.
      std::vector<SurveyPoint>& points = keepPoints_ ? line.points : ownPoints;
      conversion_.place(line.track, sheet_, header_, points);
      line.placed = points.size();
      // Its readings are in its points now; the buffer takes the next line's.
      line.track.readings = {};
      if (formatter_ != nullptr && !points.empty()) {
        formatter_->format(line.track.lineId(), points, line.formatted);
      }
      if (preparer_ != nullptr && !points.empty()) {
        if (!line.prepared) line.prepared = preparer_->make();
        preparer_->prepare(points, *line.prepared);
      }
    }
  } catch (...) {
    batch.failure = std::current_exception();
  }
  done_[slot].store(number + 1);
  // The writer and the sink beside may both be waiting for this one; as
  // the writer is woken, so is the sink beside.
  wakeWriter();
  if (beside_ != nullptr && besideWaiting_.load()) {
    { const std::lock_guard besideLock(besideMutex_); }
    besideReady_.notify_one();
  }
}

void LineWorkers::work(std::stop_token stop) {
  std::vector<SurveyPoint> points;
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken = work_.wait(lock, stop, [&] { return taken_ < handedOver_; });
    --idle_;
    if (!woken) return;
    const std::uint64_t number = taken_++;
    // More wait than those awake take: one more is woken, by this thread
    // rather than the writer.
    const bool wakeAnother = taken_ < handedOver_ && idle_ > 0;
    lock.unlock();
    if (wakeAnother) work_.notify_one();
    convertBatch(number, points);
    lock.lock();
  }
}

void LineWorkers::follow(std::stop_token stop) {
  while (!stop.stop_requested()) {
    const std::uint64_t next = followed_.load();
    const std::size_t slot = next % batches_.size();
    const auto ready = [&] { return done_[slot].load() == next + 1; };
    if (!ready()) {
      std::unique_lock lock(besideMutex_);
      besideWaiting_.store(true);
      const bool woken = besideReady_.wait(lock, stop, ready);
      besideWaiting_.store(false);
      if (!woken) return;
    }
    const Batch& batch = batches_[slot];
    if (!besideFailed_ && !batch.failure) {
      try {
        for (std::size_t i = 0; i < batch.count; ++i) {
          const Line& line = batch.lines[i];
          if (besideAtFileEnd_) break;
          if (line.refused || line.fault == DataFault::cutOff) besideAtFileEnd_ = true;
          if (line.points.empty()) continue;
          if (preparer_ != nullptr) {
            beside_->preparedLine(line.track.lineId(), line.points, *line.prepared);
          } else {
            beside_->takeLine(line.track.lineId(), line.points);
          }
        }
      } catch (...) {
        besideFailed_ = true;
        const std::lock_guard lock(besideMutex_);
        besideFailure_ = std::current_exception();
        besideFailing_.store(true);
      }
    }
    followed_.store(next + 1);
    wakeWriter();
  }
}

}  // namespace karven
