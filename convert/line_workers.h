#pragma once
// Survey lines read from the records the one reader took of them, placed,
// and formatted when the sink has a formatter, by worker threads while the
// next lines' records are taken; the one writer takes them back in the
// order they were taken, and works on lines itself while it would wait.
// Short lines go to the workers a batch at a time, so that handing them
// over costs little beside their work. A fixed number of batches is in
// flight, a few per thread up to a bound, whatever the size of the file,
// and no more workers than batches. A sink beside the output (the picture,
// the grid) is given the same lines in the same order on a thread of its
// own, and a batch's slot is free again once both have taken it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "convert/conversion_observer.h"
#include "convert/formatted_line.h"
#include "convert/line_conversion.h"
#include "convert/prepared_line.h"
#include "convert/map_sheet.h"
#include "records/record_file.h"
#include "survey/data_fault.h"
#include "survey/line_buffer.h"
#include "survey/line_records.h"
#include "survey/survey_header.h"

namespace karven {

class LineWorkers {
 public:
  // A line in flight and, once done, what the workers made of it.
  struct Line {
    LineRecords records;  // as the reader took them
    // What RDDATA made of the records.
    bool read = false;     // the whole line, whatever was refused after it
    bool refused = false;  // its error flag: the file is not converted past here
    DataFault fault = DataFault::none;  // with refused, or cutOff
    std::int64_t record = 0;  // the file's record where RDDATA stopped
    std::vector<std::string> messages;  // the reader's, in order
    LineFigures figures;  // with read; its line count left 0
    LineTrack track;  // over the slot's buffer until the line is placed; then its line id alone
    std::size_t placed = 0;  // its points
    // Kept for the writer or the sink beside; with a formatter and no sink
    // beside, the points are placed on the worker's own and only formatted.
    std::vector<SurveyPoint> points;
    FormattedLine formatted;  // with a formatter, and points
    std::unique_ptr<PreparedLine> prepared;  // for the sink beside, with its preparer, and points
  };
  // Lines handed over together, in the order they were taken.
  struct Batch {
    std::vector<Line> lines;  // the first count are the batch's; the rest keep their storage
    std::size_t count = 0;
    std::size_t bytes = 0;  // of their records
    std::exception_ptr failure;
  };

  LineWorkers(std::int32_t workers, const LineConversion& conversion, const MapSheet& sheet,
              const LineFormatter* formatter, PointSink* beside = nullptr);
  ~LineWorkers();
  LineWorkers(const LineWorkers&) = delete;
  LineWorkers& operator=(const LineWorkers&) = delete;

  // The header the lines that follow are placed by; only with no line in flight.
  void useHeader(const SurveyHeader& header);

  // Every batch in flight: the next line waits for the oldest to be written.
  bool full() const { return queued_ - released_ == batches_.size(); }
  // The next line of the batch being filled, for its records to be taken
  // into; only when not full. A new batch's slot may first wait for the
  // sink beside to be done with it.
  Line& next();
  // The line next() gave is whole; the batch is handed over once it holds enough.
  void add();
  // The batch being filled handed over as it is. A worker is woken for it
  // only when none is awake, and unless told not to: one awake finds it
  // when it next looks, and wakes another if more wait, so that the writer
  // seldom spends its time in a wake-up. The writer, about to wait for
  // every batch, does it itself if none has.
  void handOver(bool wakeWorker = true);
  // The oldest batch handed over once it is done, waiting for it when wait
  // is set, and meanwhile working on batches no worker is free to take; nullptr
  // when none is in flight, or it is not done and wait is not set.
  Batch* oldest(bool wait);
  // The oldest batch written; what the sink beside threw on its way comes
  // out here, once.
  void release();
  // Waits until the sink beside has taken every batch handed over.
  void waitForBeside();
  // No line follows those added: each worker ends once no batch is left for
  // it, so that the last batches' writing, not the end, waits for them.
  void inputEnded();

 private:
  // What a batch's lines are read from their records with, by whichever
  // thread works on it: memory in proportion to the batches, not the threads.
  struct Reader {
    RecordFile file;
    std::unique_ptr<LineBuffer> buffer;  // made with the slot's first line
  };

  void claimSlot();
  void rethrowBesideFailure();
  // The writer waits for the workers or the sink beside; they wake it.
  template <typename Ready>
  void waitAsWriter(Ready ready);
  void wakeWriter();
  // Points is the thread's own, for lines whose points are not kept.
  void convertBatch(std::uint64_t number, std::vector<SurveyPoint>& points);
  void readLine(Line& line, Reader& reader) const;
  // The next batch no worker has taken, taken for the writer; false when
  // there is none, or a worker waits for work and is woken for it instead:
  // while workers wait, the writer's own time is better spent writing,
  // unless the batch is the oldest, which it would only wait for.
  bool takeBatch(std::uint64_t& number);
  void work(std::stop_token stop);
  void follow(std::stop_token stop);  // the thread of the sink beside

  const LineConversion& conversion_;
  const MapSheet& sheet_;
  const LineFormatter* formatter_;
  PointSink* beside_;
  const LinePreparer* preparer_;  // the sink beside's, if it has one
  const bool keepPoints_;         // in each line: no formatter, or a sink beside
  std::vector<SurveyPoint> writerPoints_;  // the writer's own, placing a batch itself
  SurveyHeader header_;
  std::vector<Batch> batches_;  // slot of batch number n: n % size
  std::vector<Reader> readers_;  // a slot's
  // Per slot, the number of the batch done there plus one (0: none yet).
  std::vector<std::atomic<std::uint64_t>> done_;
  bool filling_ = false;          // the slot of batch queued_ is claimed; the writer's alone
  std::uint64_t queued_ = 0;      // batches handed over; written by the writer alone
  std::uint64_t released_ = 0;    // written by the writer alone

  // The workers' queue.
  std::mutex mutex_;
  std::condition_variable_any work_;
  std::uint64_t handedOver_ = 0;  // queued_ as the workers see it, under mutex_
  std::uint64_t taken_ = 0;       // under mutex_
  std::size_t idle_ = 0;          // workers waiting for a batch, under mutex_
  std::size_t workers_ = 0;       // worker threads

  // The writer asleep: the others take its lock only to wake it.
  std::mutex writerMutex_;
  std::condition_variable finished_;
  std::atomic<bool> writerWaiting_{false};

  // The sink beside, behind the workers, in order.
  std::mutex besideMutex_;
  std::condition_variable_any besideReady_;
  std::atomic<bool> besideWaiting_{false};
  std::atomic<std::uint64_t> followed_{0};  // batches it is done with
  std::atomic<bool> besideFailing_{false};  // a failure waits in besideFailure_
  std::exception_ptr besideFailure_;        // under besideMutex_
  bool besideFailed_ = false;               // its own: it is given nothing more
  // Its own, but reset with the header, once it has taken every line: a
  // line refused or cut off was met, and no later line of the file is given.
  bool besideAtFileEnd_ = false;

  std::vector<std::jthread> threads_;  // last: stopped and joined first
};

}  // namespace karven
