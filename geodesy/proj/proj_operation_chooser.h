#pragma once
// Operations chosen for many survey files, each for its own area, without
// asking PROJ afresh where its answer must be the same: PROJ's search costs
// some 30 ms a time, more than converting a small survey file.
#include <array>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/operation_chooser.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_fixed_operation.h"
#include "geodesy/proj/proj_handles.h"
#include "geodesy/proj/proj_transformation.h"

namespace karven::gis {

class ProjOperationChooser final : public OperationChooser {
 public:
  // operation: the text --operation gives, for every file; empty: PROJ's choice for each file's area.
  ProjOperationChooser(ProjContext& context, std::string operation)
      : context_(context), operation_(std::move(operation)) {}

  std::shared_ptr<Transformation> choose(const Crs& source, const Crs& target, const MapBounds& area,
                                         std::string& reason) override;

  // How often PROJ was asked to search, for its candidates or its choice.
  int searches() const { return searches_; }

 private:
  // What one source and target share.
  struct Route {
    ProjObject source;
    ProjObject target;
    // PROJ's candidates for the whole world, by area of use; none when
    // one has no area of use, or a search failed.
    std::optional<std::vector<std::optional<GeographicArea>>> extents;
    bool listed = false;
    // A survey's bounds in longitudes and latitudes, by its bounds on the
    // map grid: files on one sheet are moved once.
    std::map<std::array<double, 4>, std::optional<GeographicArea>> areas;
    // The choice for an area, or its refusal, by what decides it.
    std::map<std::string, std::shared_ptr<ProjTransformation>> chosen;
    std::map<std::string, std::string> refused;
    // --operation's, made once.
    bool fixedMade = false;
    std::unique_ptr<FixedOperation> fixed;
    std::string fixedRefusal;
    std::shared_ptr<ProjTransformation> fixedTransformation;
  };

  Route& routeOf(const ProjCrs& source, const ProjCrs& target);
  const std::optional<GeographicArea>& areaOf(Route& route, const ProjCrs& source, const MapBounds& bounds);
  std::string keyOf(Route& route, const std::optional<GeographicArea>& area);
  std::shared_ptr<Transformation> fixedFor(Route& route, const MapBounds& bounds,
                                           const std::optional<GeographicArea>& area, std::string& reason);
  // An operation already made that moves points alike and is named alike, else this one.
  std::shared_ptr<ProjTransformation> shared(std::unique_ptr<ProjTransformation> made);

  ProjContext& context_;
  std::string operation_;
  std::vector<std::unique_ptr<Route>> routes_;
  std::vector<std::shared_ptr<ProjTransformation>> made_;
  int searches_ = 0;
};

}  // namespace karven::gis
