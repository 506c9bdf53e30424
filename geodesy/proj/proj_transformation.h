#pragma once
// The operation PROJ chooses from the headers' AMG zone to the target, or
// the one --operation fixes, and the points of whole lines moved through it.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "geodesy/crs.h"
#include "geodesy/geographic_area.h"
#include "geodesy/map_bounds.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_crs.h"
#include "geodesy/proj/proj_handles.h"
#include "geodesy/proj/proj_operation_facts.h"
#include "geodesy/proj/proj_workers.h"
#include "geodesy/transformation.h"

namespace karven::gis {

// How ProjTransformation asks PROJ for its candidates, best first (see
// choose); area, when given, is the area of interest. Null when PROJ cannot search.
ProjFactory searchFactory(PJ_CONTEXT* context, const std::optional<GeographicArea>& area);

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
  // The same for an area already in longitudes and latitudes (see surveyArea); none: the CRSs' own.
  static std::unique_ptr<ProjTransformation> chooseFor(ProjContext& context, const ProjCrs& source,
                                                       const ProjCrs& target,
                                                       const std::optional<GeographicArea>& area, std::string& reason);

  // One made from a text: pipeline runs it east first at both ends, facts
  // are said of it, definition is the text.
  ProjTransformation(ProjContext& context, ProjObject pipeline, OperationFacts facts, std::string definition);

  std::string name() const override { return facts_.name; }
  double accuracy() const override { return facts_.accuracy; }
  bool isBallpark() const override { return facts_.ballpark; }
  std::string areaOfUse() const override;
  std::string definition() const override;
  void transform(std::span<SurveyPoint> points, std::string_view file, float lineId) override;
  void useThreads(std::int32_t threads) override { threads_ = threads; }

  const OperationFacts& facts() const { return facts_; }
  // PROJ's text for the pipeline run: two operations that give the same text
  // move every point alike, to the bit.
  std::string pipelineText() const;

 private:
  ProjTransformation(ProjContext& context, ProjObject chosen, ProjObject normalized, const ProjCrs& source,
                     const ProjCrs& target);

  ProjContext& context_;
  ProjObject chosen_;     // as PROJ listed it; null for one made from a text
  ProjObject operation_;  // the same, easting (or longitude) first at both ends
  OperationFacts facts_;
  ProjObject source_;  // the CRSs it was chosen between, for its definition
  ProjObject target_;
  mutable std::optional<std::string> definition_;
  std::int32_t threads_ = 0;  // 0: as many as ProjWorkers finds worth it
  std::unique_ptr<ProjWorkers> workers_;  // started with the first line
};

}  // namespace karven::gis
