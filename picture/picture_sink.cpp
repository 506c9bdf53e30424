// The picture's pixels and tracks gathered as the points come, drawn by the cairo module at the end.
#include "picture/picture_sink.h"

#include <chrono>
#include <utility>

#include "picture/picture_loader.h"

namespace karven {

namespace {

// The tracks are stroked so many lines at a time, and once this many
// vertices wait, so that a big survey's tracks never wait in memory. Strokes
// wait while cairo's side is still being made ready, but end at the same
// lines whatever the threads and the timing, so the picture is the same.
constexpr std::int64_t kTrackLines = 16;
constexpr std::size_t kTrackVertices = 1 << 18;

}  // namespace

PictureSink::PictureSink(const PictureRequest& request, std::string modulePath, const SurfaceSettings& settings)
    : request_(request),
      modulePath_(std::move(modulePath)),
      layout_(PictureLayout::of(request)),
      surfaceSettings_(settings) {
  if (request_.points) {
    means_.emplace(layout_.map);
  } else {
    blocks_.emplace(layout_);
  }
  tracks_.reserve(kTrackVertices);
}

// Begun with the first file, once the conversion's threads are running: no
// thread can start while another is loading a library.
void PictureSink::startDrawing() {
  if (drawingMade_.valid() || drawing_) return;
  drawingMade_ = std::async(std::launch::async, [this] {
    library_ = loadPictureLibrary(modulePath_);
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

void PictureSink::lineStarted(float lineId) {
  endTrack();
  lineBegun(lineId);
}

void PictureSink::lineBegun(float lineId) {
  ++lines_;
  if (lineOpen_) lineEnds_.pop_back();  // a line with no point has no ends
  lineEnds_.push_back({lineId});
  lineOpen_ = true;
  if (blocks_) blocks_->lineStarted();
}

void PictureSink::points(std::span<const SurveyPoint> points) {
  partial_.cells.clear();
  partial_.vertices.clear();
  sketcher_.sketch(points, track_, partial_.cells);
  partial_.alongTrack = partial_.vertices.size();
  take(points, partial_);
}

void PictureSink::lineEnded() {
  endTrack();
  lineDone();
}

void PictureSink::preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) {
  lineBegun(lineId);
  take(points, static_cast<const PictureSketch&>(line));
  lineDone();
}

void PictureSink::take(std::span<const SurveyPoint> points, const PictureSketch& sketch) {
  if (means_) {
    const std::span<const CellPosition> cells(sketch.cells);
    for (std::size_t i = 0; i < points.size(); ++i) {
      histogram_.add(points[i].value);
      if (cells[i].column >= 0) means_->addAt(cells[i], points[i].value);
    }
  } else {
    for (const SurveyPoint& point : points) histogram_.add(point.value);
    if (!surfaceSource_) blocks_->add(points);
  }
  if (!points.empty()) {
    LineEnds& ends = lineEnds_.back();
    if (lineOpen_) {
      ends.firstColumn = layout_.columnOf(points.front().mapX);
      ends.firstRow = layout_.rowOf(points.front().mapY);
      lineOpen_ = false;
    }
    ends.lastColumn = layout_.columnOf(points.back().mapX);
    ends.lastRow = layout_.rowOf(points.back().mapY);
  }
  for (std::size_t i = 0; i < sketch.vertices.size(); ++i) appendVertex(sketch.vertices[i], i < sketch.alongTrack);
}

void PictureSink::appendVertex(const TrackVertex& vertex, bool alongTrack) {
  tracks_.push_back(vertex);
  if (alongTrack && tracks_.size() >= kTrackVertices) {
    // Drawn now, whatever it waits for; the track goes on from this vertex.
    endStroke();
    drawStrokes();
    tracks_.push_back({vertex.column, vertex.row, true});
  }
}

// The last vertex of a track handed over in parts.
void PictureSink::endTrack() {
  partial_.vertices.clear();
  track_.end();
  for (const TrackVertex& vertex : partial_.vertices) appendVertex(vertex, false);
}

void PictureSink::lineDone() {
  if (lines_ % kTrackLines == 0) endStroke();
  if (!strokeEnds_.empty() && drawingReady()) drawStrokes();
}

void PictureSink::endStroke() {
  if (strokeEnds_.empty() ? !tracks_.empty() : strokeEnds_.back() < tracks_.size()) {
    strokeEnds_.push_back(tracks_.size());
  }
}

bool PictureSink::drawingReady() const {
  return drawing_ || (drawingMade_.valid() && drawingMade_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

// Each stroke ended so far, by itself.
void PictureSink::drawStrokes() {
  std::size_t begin = 0;
  for (const std::size_t end : strokeEnds_) {
    drawing().drawTracks(std::span<const TrackVertex>(tracks_).subspan(begin, end - begin));
    begin = end;
  }
  strokeEnds_.clear();
  tracks_.erase(tracks_.begin(), tracks_.begin() + static_cast<std::ptrdiff_t>(begin));
}

void PictureSink::finish() {
  if (finished_) return;
  finished_ = true;
  endTrack();
  endStroke();
  drawStrokes();
  if (lineOpen_) {
    lineEnds_.pop_back();
    lineOpen_ = false;
  }
  PictureContents contents{.histogram = histogram_, .files = files_, .lines = lines_, .lineEnds = {}};
  std::optional<SurfaceGrid> own;
  if (means_) {
    contents.means = &*means_;
  } else {
    contents.lineEnds = lineEnds_;
    if (surfaceSource_) {
      contents.surface = surfaceSource_();
    } else {
      own = blocks_->fit(surfaceSettings_);
      if (own) contents.surface = &*own;
    }
  }
  drawing().finish(contents);
}

}  // namespace karven
