#include "batch/vector_output.h"

#include <string>

#include "platform/stop.h"

namespace karven {

VectorOutput::~VectorOutput() {
  if (!layers_) return;
  // A stop part-way: the dataset is closed as GDAL closes it, and kept.
  layers_.reset();
  std::string problem;
  if (!staged_.publish(problem)) progress_.diagnostic(problem);
}

void VectorOutput::open(GisLibrary& library, const VectorFormat& format, const Crs* crs) {
  layers_ = library.vectorSink(format, staged_.stagingPath(), name_, crs,
                               [this](std::string_view text) { progress_.diagnostic(text); });
}

void VectorOutput::finish() {
  layers_->finish();
  layers_.reset();
  std::string problem;
  if (!staged_.publish(problem)) stopRun(problem);
}

}  // namespace karven
