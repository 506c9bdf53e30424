// The local extent of a survey file's lines, read on from its header before the run converts it.
#include "convert/survey_extent.h"

#include <algorithm>
#include <limits>

#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/rddata.h"
#include "survey/survey_header.h"

namespace karven {

namespace {

// What a reader says of a line too long for the buffer is said again when the file is converted.
class Unheard final : public ReaderMessages {
 public:
  void readerMessage(std::string_view) override {}
};

}  // namespace

std::optional<MapSheet> localExtentOf(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer) {
  if (header.isGridded) return std::nullopt;
  Unheard unheard;
  std::optional<MapSheet> extent;
  bool error = false;
  bool end = false;
  while (!error && !end) {
    DataFault fault = DataFault::none;
    if (!RDDATA(file, header, buffer, unheard, error, end, fault) || buffer.readingCount <= 0) continue;
    const float xs[2] = {buffer.startX, buffer.endX};
    const float ys[2] = {buffer.startY, buffer.endY};
    if (!extent) extent = MapSheet{xs[0], xs[0], ys[0], ys[0]};
    for (int i = 0; i < 2; ++i) {
      extent->westBoundary = std::min(extent->westBoundary, xs[i]);
      extent->eastBoundary = std::max(extent->eastBoundary, xs[i]);
      extent->southBoundary = std::min(extent->southBoundary, ys[i]);
      extent->northBoundary = std::max(extent->northBoundary, ys[i]);
    }
  }
  return extent;
}

MapSheet unboundedSheet() {
  constexpr float kAll = std::numeric_limits<float>::infinity();
  return {-kAll, kAll, -kAll, kAll};
}

}  // namespace karven
