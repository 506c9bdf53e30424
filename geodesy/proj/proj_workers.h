#pragma once
// One operation run over a line's points by several threads: the points are
// split into runs, each transformed by a thread with a PJ_CONTEXT and a copy
// of the operation of its own, the calling thread taking the first run.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "convert/point_sink.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_handles.h"

namespace karven::gis {

class ProjWorkers {
 public:
  // Helpers for the operation, one fewer than the threads that will share
  // the work; none when the machine has one core or the operation cannot be
  // copied.
  // threads: at most, the calling one included; 0 for the online cores.
  ProjWorkers(const PJ* operation, std::int32_t threads);
  ~ProjWorkers();
  ProjWorkers(const ProjWorkers&) = delete;
  ProjWorkers& operator=(const ProjWorkers&) = delete;

  // Moves the points' map positions through the operation (own is the
  // calling thread's); returns the first PROJ error number, 0 when none.
  int transform(PJ* own, std::span<SurveyPoint> points);

 private:
  struct Helper {
    ProjContext context;
    ProjObject operation;
    std::span<SurveyPoint> run;
    int error = 0;
  };

  void work(Helper& helper);

  std::vector<std::unique_ptr<Helper>> helpers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  std::size_t round_ = 0;    // counts the calls that hand out runs
  std::size_t working_ = 0;  // helpers still on this round's runs
  bool stopping_ = false;
};

// Moves the points through the operation on this thread; the PROJ error number, 0 when none.
int transformRun(PJ* operation, std::span<SurveyPoint> points);

}  // namespace karven::gis
