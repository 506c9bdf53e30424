#pragma once
// An operation fixed by a text (--operation), made to run from one CRS to
// another: an operation between their two datums, wrapped in their
// projections; one between the CRSs themselves; or a whole PROJ pipeline
// from the one to the other, in the CRSs' own axis order.
#include <proj.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/geographic_area.h"
#include "geodesy/map_bounds.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_handles.h"
#include "geodesy/proj/proj_operation_facts.h"
#include "geodesy/proj/proj_transformation.h"

namespace karven::gis {

class FixedOperation {
 public:
  // Null, with the reason, when PROJ cannot read the text, the operation
  // cannot run here (a grid file not installed), or it goes between other
  // datums or CRSs.
  static std::unique_ptr<FixedOperation> make(ProjContext& context, const PJ* source, const PJ* target,
                                              std::string_view text, std::string& reason);

  // Whether it may serve a survey within bounds on the source's map grid
  // (area: the same in longitudes and latitudes): its area of use must hold
  // the survey's; a bare PROJ pipeline, which states none, must put the
  // survey's middle within 10 km (a tenth of a degree) of where PROJ's own
  // operation puts it.
  bool serves(const MapBounds& bounds, const std::optional<GeographicArea>& area, std::string& reason) const;

  const OperationFacts& facts() const { return facts_; }
  std::string pipelineText() const;
  // The operation to convert with, a copy of its own.
  std::unique_ptr<ProjTransformation> transformation() const;

 private:
  // The operation as read, with its CRSs (none for a PROJ string), its name
  // for messages, and the text as given.
  struct Read {
    ProjObject operation;
    ProjObject from;
    ProjObject to;
    std::string name;
    std::string_view given;
  };

  FixedOperation(ProjContext& context, ProjObject pipeline, OperationFacts facts, std::string text)
      : context_(context), pipeline_(std::move(pipeline)), facts_(std::move(facts)), text_(std::move(text)) {}

  // A whole PROJ pipeline from the source to the target.
  static std::unique_ptr<FixedOperation> pipelineBetween(ProjContext& context, const PJ* source, const PJ* target,
                                                         Read read, std::string& reason);
  // An operation between the two CRSs themselves, back from the target to the source when back.
  static std::unique_ptr<FixedOperation> operationBetween(ProjContext& context, bool back, Read read,
                                                          std::string& reason);
  // One between their datums, in their projections.
  static std::unique_ptr<FixedOperation> wrapped(ProjContext& context, const PJ* source, const PJ* target, Read read,
                                                 std::string& reason);

  bool putsNearReference(double easting, double northing, std::string& reason) const;

  ProjContext& context_;
  ProjObject pipeline_;  // east first at both ends
  OperationFacts facts_;
  std::string text_;
  // For a bare PROJ pipeline: PROJ's own operation, east first, whether the
  // target is in degrees, and the pipeline as messages name it.
  ProjObject reference_;
  bool targetInDegrees_ = false;
  std::string shownAs_;
};

}  // namespace karven::gis
