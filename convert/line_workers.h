#pragma once
// Survey lines placed, and formatted when the sink has a formatter, by
// worker threads while the next lines are read; the one writer takes them
// back in the order they were read. A fixed number of lines is in flight,
// a few per worker, whatever the size of the file.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "convert/formatted_line.h"
#include "convert/line_conversion.h"
#include "convert/map_sheet.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

class LineWorkers {
 public:
  // A line in flight and, once done, what the workers made of it.
  struct Line {
    LineTrack track;  // over readings
    std::vector<float> readings;
    std::vector<SurveyPoint> points;
    FormattedLine formatted;  // with a formatter, and points
    std::exception_ptr failure;
  };

  LineWorkers(std::int32_t workers, const LineConversion& conversion, const MapSheet& sheet,
              const LineFormatter* formatter);
  ~LineWorkers();
  LineWorkers(const LineWorkers&) = delete;
  LineWorkers& operator=(const LineWorkers&) = delete;

  // The header the lines that follow are placed by; only with no line in flight.
  void useHeader(const SurveyHeader& header);

  bool full() const { return submitted_ - released_ == lines_.size(); }
  bool empty() const { return submitted_ == released_; }
  // A copy of the buffer's line handed to the workers; only when not full.
  void submit(const LineBuffer& buffer);
  // The oldest line in flight once it is done, waiting for it when wait is
  // set; nullptr when none is in flight, or it is not done and wait is not set.
  const Line* oldest(bool wait);
  // The oldest line's slot given back.
  void release();

 private:
  void work(std::stop_token stop);

  const LineConversion& conversion_;
  const MapSheet& sheet_;
  const LineFormatter* formatter_;
  SurveyHeader header_;
  std::vector<Line> lines_;         // slot of line number n: n % size
  std::vector<char> done_;          // per slot, under mutex_
  std::uint64_t submitted_ = 0;     // written by the writer alone
  std::uint64_t taken_ = 0;         // under mutex_
  std::uint64_t released_ = 0;      // written by the writer alone
  std::uint64_t queued_ = 0;        // submitted_ as the workers see it, under mutex_
  std::mutex mutex_;
  std::condition_variable_any work_;
  std::condition_variable finished_;
  std::vector<std::jthread> threads_;  // last: stopped and joined first
};

}  // namespace karven
