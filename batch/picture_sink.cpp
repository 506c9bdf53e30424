#include "batch/picture_sink.h"

#include <cmath>
#include <utility>

#include "batch/module_loader.h"
#include "platform/stop.h"

namespace karven {

namespace {

// Vertices are handed to cairo a run at a time, at the end of a line, and
// always once this many wait, so that a big survey's tracks never wait in
// memory. The runs end at the same vertices whatever the threads, so the
// strokes, and the picture, are the same.
constexpr std::size_t kTrackRun = 1 << 16;
constexpr std::size_t kTrackVertices = 1 << 18;
// A track gains a vertex only where it has moved by most of a pixel.
constexpr double kVertexStep = 0.75;
constexpr std::string_view kModule = "cairo module";

}  // namespace

std::string findPictureModule() { return findModule(kPictureModuleName, kModule); }

PictureSink::PictureSink(const PictureRequest& request, std::string modulePath)
    : request_(request),
      modulePath_(std::move(modulePath)),
      layout_(PictureLayout::of(request)),
      means_(layout_.map) {
  tracks_.reserve(kTrackVertices);
}

// Begun with the first file, once the conversion's threads are running: no
// thread can start while another is loading a library.
void PictureSink::startDrawing() {
  if (drawingMade_.valid() || drawing_) return;
  drawingMade_ = std::async(std::launch::async, [this] {
    const auto entry = reinterpret_cast<PictureEntryPoint>(moduleEntry(modulePath_, kPictureEntryPointName, kModule));
    library_.reset(entry(kPictureInterfaceVersion));
    if (!library_) stopRun(std::string(kPictureModuleName) + ": built for another karven-convert");
    return library_->pictureDrawing(request_);
  });
}

PictureDrawing& PictureSink::drawing() {
  startDrawing();
  if (!drawing_) drawing_ = drawingMade_.get();
  return *drawing_;
}

void PictureSink::fileStarted(std::string_view name) {
  startDrawing();
  if (files_.empty() || files_.back() != name) files_.emplace_back(name);
}

void PictureSink::lineEnded() {
  if (tracks_.size() >= kTrackRun) drawTracks();
}

void PictureSink::lineStarted(float) {
  lineOpen_ = false;
  ++lines_;
}

void PictureSink::points(std::span<const SurveyPoint> points) {
  for (const SurveyPoint& point : points) {
    histogram_.add(point.value);
    means_.add(point.mapX, point.mapY, point.value);
    const TrackVertex vertex{layout_.columnOf(point.mapX), layout_.rowOf(point.mapY), !lineOpen_};
    if (lineOpen_) {
      const TrackVertex& last = tracks_.back();
      if (std::fabs(vertex.column - last.column) + std::fabs(vertex.row - last.row) < kVertexStep) continue;
    }
    lineOpen_ = true;
    tracks_.push_back(vertex);
    if (tracks_.size() == kTrackVertices) drawTracks();
  }
}

// The vertices so far drawn; a track drawn part-way goes on from its last vertex.
void PictureSink::drawTracks() {
  drawing().drawTracks(tracks_);
  const TrackVertex last = tracks_.back();
  tracks_.clear();
  if (lineOpen_) tracks_.push_back({last.column, last.row, true});
}

void PictureSink::finish() {
  if (finished_) return;
  finished_ = true;
  if (!tracks_.empty()) drawing().drawTracks(tracks_);
  tracks_.clear();
  drawing().finish({means_, histogram_, files_, lines_});
}

}  // namespace karven
