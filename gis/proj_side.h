#pragma once
// PROJ's side of a module's library, shared by the PROJ module and the PROJ
// and GDAL one.
#include <memory>
#include <string>
#include <string_view>

#include "geodesy/proj/proj_areas.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_crs.h"
#include "geodesy/proj/proj_fixed_operation.h"
#include "geodesy/proj/proj_grid_reference.h"
#include "geodesy/proj/proj_operation_chooser.h"
#include "geodesy/proj/proj_transformation.h"
#include "gis/gis_library.h"

namespace karven::gis {

// Base is ProjLibrary, or GisLibrary for a module that adds GDAL's side.
// Every Crs handed to these was made by the same library.
template <class Base>
class ProjSide : public Base {
 public:
  std::unique_ptr<Crs> amgCrs(const AmgGrid& grid, std::string& reason) override {
    return ProjCrs::ofAmg(proj_, grid, reason);
  }
  std::unique_ptr<Crs> crs(std::string_view definition, std::string& reason) override {
    return ProjCrs::create(proj_, definition, reason);
  }
  std::unique_ptr<Transformation> transformation(const Crs& source, const Crs& target, const MapBounds& area,
                                                 std::string& reason) override {
    return ProjTransformation::choose(proj_, static_cast<const ProjCrs&>(source), static_cast<const ProjCrs&>(target),
                                      area, reason);
  }
  std::unique_ptr<Transformation> fixedTransformation(const Crs& source, const Crs& target, std::string_view text,
                                                      const MapBounds& area, std::string& reason) override {
    const auto& from = static_cast<const ProjCrs&>(source);
    const auto& to = static_cast<const ProjCrs&>(target);
    const std::unique_ptr<FixedOperation> fixed = FixedOperation::make(proj_, from.get(), to.get(), text, reason);
    if (!fixed || !fixed->serves(area, gis::surveyArea(from, area), reason)) return nullptr;
    return fixed->transformation();
  }
  std::unique_ptr<OperationChooser> operationChooser(std::string_view operation) override {
    return std::make_unique<ProjOperationChooser>(proj_, std::string(operation));
  }
  GridReferencePlace placeGridReference(const Crs& zone, double easting, double northing) override {
    return gis::placeGridReference(static_cast<const ProjCrs&>(zone), easting, northing);
  }
  std::optional<GeographicArea> surveyArea(const Crs& crs, const MapBounds& area) override {
    return gis::surveyArea(static_cast<const ProjCrs&>(crs), area);
  }
  std::string esriWkt(const Crs& crs) override { return static_cast<const ProjCrs&>(crs).esriWkt(); }

 protected:
  ProjContext proj_;
};

}  // namespace karven::gis
