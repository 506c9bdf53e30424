// A line's points split into runs, each transformed on a thread of its own.
#include "geodesy/proj/proj_workers.h"

#include <algorithm>

namespace karven::gis {

namespace {

// Below this a line is not worth splitting: the hand-over would cost more.
constexpr std::size_t kPointsPerRun = 512;
// PROJ's pipelines run a few hundred nanoseconds a point; a few threads
// bring that down below the writing of the output.
constexpr unsigned kMostThreads = 8;

}  // namespace

int transformRun(PJ* operation, std::span<SurveyPoint> points) {
  if (points.empty()) return 0;
  proj_errno_reset(operation);
  constexpr std::size_t stride = sizeof(SurveyPoint);
  const std::size_t n = points.size();
  proj_trans_generic(operation, PJ_FWD, &points[0].mapX, stride, n, &points[0].mapY, stride, n, nullptr, 0, 0,
                     nullptr, 0, 0);
  return proj_errno(operation);
}

ProjWorkers::ProjWorkers(const PJ* operation, std::int32_t most) {
  const unsigned asked = most > 0 ? static_cast<unsigned>(most) : std::thread::hardware_concurrency();
  const unsigned threads = std::clamp(asked, 1u, kMostThreads);
  for (unsigned i = 1; i < threads; ++i) {
    auto helper = std::make_unique<Helper>();
    helper->operation.reset(proj_clone(helper->context.get(), operation));
    if (!helper->operation) break;
    helpers_.push_back(std::move(helper));
  }
  for (const auto& helper : helpers_) threads_.emplace_back([this, h = helper.get()] { work(*h); });
}

ProjWorkers::~ProjWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ProjWorkers::work(Helper& helper) {
  std::size_t done = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    started_.wait(lock, [&] { return stopping_ || round_ != done; });
    if (stopping_) return;
    done = round_;
    const std::span<SurveyPoint> run = helper.run;
    lock.unlock();
    const int error = transformRun(helper.operation.get(), run);
    lock.lock();
    helper.error = error;
    if (--working_ == 0) finished_.notify_one();
  }
}

int ProjWorkers::transform(PJ* own, std::span<SurveyPoint> points) {
  const std::size_t runs = std::min(helpers_.size() + 1, std::max<std::size_t>(points.size() / kPointsPerRun, 1));
  if (runs == 1) return transformRun(own, points);
  const std::size_t size = (points.size() + runs - 1) / runs;
  {
    const std::lock_guard lock(mutex_);
    // Every helper takes part in every round, some with nothing to do.
    for (std::size_t i = 0; i < helpers_.size(); ++i) {
      const std::size_t start = std::min(points.size(), (i + 1) * size);
      helpers_[i]->run = points.subspan(start, std::min(size, points.size() - start));
      helpers_[i]->error = 0;
    }
    working_ = helpers_.size();
    ++round_;
  }
  started_.notify_all();
  int error = transformRun(own, points.first(std::min(size, points.size())));
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return working_ == 0; });
  for (const auto& helper : helpers_) {
    if (error == 0) error = helper->error;
  }
  return error;
}

}  // namespace karven::gis
