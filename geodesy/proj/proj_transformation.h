#pragma once
// The operation PROJ chooses from the headers' AMG zone to the target, and
// the points of whole lines moved through it.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "geodesy/crs.h"
#include "geodesy/map_bounds.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_crs.h"
#include "geodesy/proj/proj_handles.h"
#include "geodesy/proj/proj_workers.h"
#include "geodesy/transformation.h"

namespace karven::gis {

class ProjTransformation final : public Transformation {
 public:
  // The first of PROJ's candidates, best first, that can run here: only
  // operations whose grid files are installed, through an intermediate CRS
  // where that does better, ballpark ones last; area, when not empty, is the
  // area of interest. Not proj_create_crs_to_crs_from_pj: it looks through
  // GDA94 only when no direct operation exists, and the one direct AGD66 to
  // GDA2020 operation covers the ACT alone, so everywhere else it would give
  // a ballpark; and it leaves the choice to each point, so no one operation
  // could be named before converting.
  static std::unique_ptr<ProjTransformation> choose(ProjContext& context, const ProjCrs& source,
                                                    const ProjCrs& target, const MapBounds& area,
                                                    std::string& reason);

  std::string name() const override;
  double accuracy() const override;
  bool isBallpark() const override;
  void transform(std::span<SurveyPoint> points, std::string_view file, float lineId) override;
  void useThreads(std::int32_t threads) override { threads_ = threads; }

 private:
  ProjTransformation(ProjContext& context, ProjObject chosen, ProjObject normalized)
      : context_(context), chosen_(std::move(chosen)), operation_(std::move(normalized)) {}

  ProjContext& context_;
  ProjObject chosen_;     // as PROJ listed it
  ProjObject operation_;  // the same, easting (or longitude) first at both ends
  std::int32_t threads_ = 0;  // 0: as many as ProjWorkers finds worth it
  std::unique_ptr<ProjWorkers> workers_;  // started with the first line
};

}  // namespace karven::gis
