// The GIS module's library: PROJ for the CRSs and the operations (geodesy/proj/),
// GDAL for the vector formats (outputs/gdal/) and the grid (gridding/gdal/).
// Only those folders and this file include their headers.
#include <gdal_priv.h>
#include <proj.h>

#include <string>

#include "geodesy/proj/proj_areas.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_crs.h"
#include "geodesy/proj/proj_fixed_operation.h"
#include "geodesy/proj/proj_grid_reference.h"
#include "geodesy/proj/proj_operation_chooser.h"
#include "geodesy/proj/proj_transformation.h"
#include "gis/gis_library.h"
#include "gridding/gdal/geotiff_grid.h"
#include "gridding/gdal/geotiff_surface.h"
#include "outputs/gdal/esri_wkt.h"
#include "outputs/gdal/existing_layers.h"
#include "outputs/gdal/gdal_errors.h"
#include "outputs/gdal/gdal_formats.h"
#include "outputs/gdal/ogr_layers.h"

namespace karven::gis {

namespace {

std::string wktOf(const Crs* crs) { return crs != nullptr ? crs->wkt() : std::string(); }

class Library final : public GisLibrary {
 public:
  Library() { GDALAllRegister(); }

  std::string versions() override {
    return "PROJ " + std::string(proj_info().version) + ", GDAL " + GDALVersionInfo("RELEASE_NAME");
  }

  std::unique_ptr<Crs> amgCrs(const AmgGrid& grid, std::string& reason) override {
    return ProjCrs::ofAmg(proj_, grid, reason);
  }
  std::unique_ptr<Crs> crs(std::string_view definition, std::string& reason) override {
    return ProjCrs::create(proj_, definition, reason);
  }
  std::unique_ptr<Transformation> transformation(const Crs& source, const Crs& target, const MapBounds& area,
                                                 std::string& reason) override {
    // Every Crs the tool holds was made here.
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
  std::string esriWkt(const Crs& crs) override { return esriWktOf(crs.wkt()); }

  std::optional<VectorFormat> vectorFormat(std::string_view name) override { return findVectorFormat(name); }
  std::vector<std::string> vectorFormats() override { return vectorFormatNames(); }
  std::unique_ptr<SurveyOutput> vectorSink(const VectorFormat& format, const std::string& path,
                                           std::string_view shownAs, const Crs* crs, const Provenance& provenance,
                                           Note note) override {
    errors_.setNote(std::move(note));
    return std::make_unique<OgrLayers>(format, path, shownAs, wktOf(crs), provenance, errors_);
  }
  std::optional<ExistingOutput> existingOutput(const std::string& path, const Crs* crs, std::string& reason,
                                               Note note) override {
    errors_.setNote(std::move(note));
    const Dataset dataset = openExistingLayers(path, wktOf(crs), false, errors_, reason);
    if (!dataset) return std::nullopt;
    return existingOutputOf(*dataset);
  }
  std::unique_ptr<SurveyOutput> appendingSink(const std::string& path, std::string_view shownAs, const Crs* crs,
                                              const Provenance& provenance, Note note) override {
    errors_.setNote(std::move(note));
    return std::make_unique<OgrLayers>(OgrLayers::Appending{}, path, shownAs, wktOf(crs), provenance, errors_);
  }
  std::unique_ptr<PointSink> gridSink(const GridRequest& request, Note note) override {
    errors_.setNote(std::move(note));
    return std::make_unique<GeotiffGrid>(request, errors_);
  }
  void writeSurfaceGrid(const GridRequest& request, const SurfaceGrid& surface, const ValueHistogram& readings,
                        Note note) override {
    errors_.setNote(std::move(note));
    writeSurfaceGeotiff(request, surface, readings, errors_);
  }

 private:
  ProjContext proj_;
  GdalErrors errors_;
};

}  // namespace

}  // namespace karven::gis

// The one symbol the module exports.
extern "C" __attribute__((visibility("default"))) karven::GisLibrary* karvenGisLibrary(int interfaceVersion) {
  if (interfaceVersion != karven::kGisInterfaceVersion) return nullptr;
  return new karven::gis::Library();
}
