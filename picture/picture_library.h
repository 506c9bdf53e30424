#pragma once
// The batch tool's cairo side: the picture's drawing, built as a module of
// its own, karven-convert-picture.so beside the program, apart from the PROJ
// and GDAL module. Loaded while the run converts, it needs only cairo and
// libpng, a tenth of the libraries the other module maps, so that loading
// it disturbs the conversion's threads as little as it can.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "gridding/binned_means.h"
#include "gridding/surface_grid.h"
#include "gridding/value_histogram.h"
#include "picture/picture_request.h"

namespace karven {

// A vertex of a survey line's track, in pixels from the map box's top left.
struct TrackVertex {
  double column = 0.0;
  double row = 0.0;
  bool startsTrack = false;  // a new track begins here
};

// Where a survey line's track begins and ends, in pixels from the map box's
// top left, for its number at its ends.
struct LineEnds {
  float lineId = 0.0f;
  double firstColumn = 0.0;
  double firstRow = 0.0;
  double lastColumn = 0.0;
  double lastRow = 0.0;
};

// What the run gathered for its picture, drawn once it finishes.
struct PictureContents {
  const BinnedMeans* means = nullptr;     // the points' picture: the map box's pixels
  const SurfaceGrid* surface = nullptr;   // else the surface, in any frame on the map; none: not drawn
  const ValueHistogram& histogram;        // of the readings
  std::span<const std::string> files;     // converted, in order
  std::int64_t lines = 0;                 // with points on the sheet
  std::span<const LineEnds> lineEnds;     // each line's, in order
};

// The tracks drawn into a layer of their own as they come; the page drawn
// and written at the end.
class PictureDrawing {
 public:
  virtual ~PictureDrawing() = default;
  virtual void drawTracks(std::span<const TrackVertex> vertices) = 0;
  // A failure stops the run, naming the picture.
  virtual void finish(const PictureContents& contents) = 0;
};

class PictureLibrary {
 public:
  virtual ~PictureLibrary() = default;
  // "cairo x.y.z", as the module runs it.
  virtual std::string version() = 0;
  // Ready to draw: the parts of the page the points do not change already
  // drawn, its fonts found.
  virtual std::unique_ptr<PictureDrawing> pictureDrawing(const PictureRequest& request) = 0;
};

// The interface the module was built against, checked when it is loaded.
inline constexpr int kPictureInterfaceVersion = 4;

// The module's one entry point: a new library, or null for another interface.
using PictureEntryPoint = PictureLibrary* (*)(int interfaceVersion);
inline constexpr const char* kPictureEntryPointName = "karvenPictureLibrary";
inline constexpr const char* kPictureModuleName = "karven-convert-picture.so";

}  // namespace karven
