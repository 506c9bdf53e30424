// The GIS module's library: PROJ for the CRSs and the operations (geodesy/proj/,
// as the PROJ module has them), GDAL for the vector formats (outputs/gdal/)
// and the grid (gridding/gdal/).
// Only those folders and this file include their headers.
#include <gdal_priv.h>
#include <proj.h>

#include <string>

#include "gis/proj_side.h"
#include "gridding/gdal/geotiff_grid.h"
#include "gridding/gdal/geotiff_surface.h"
#include "outputs/gdal/existing_layers.h"
#include "outputs/gdal/gdal_errors.h"
#include "outputs/gdal/gdal_formats.h"
#include "outputs/gdal/ogr_layers.h"

namespace karven::gis {

namespace {

std::string wktOf(const Crs* crs) { return crs != nullptr ? crs->wkt() : std::string(); }

class Library final : public ProjSide<GisLibrary> {
 public:
  Library() { GDALAllRegister(); }

  std::string versions() override {
    return "PROJ " + std::string(proj_info().version) + ", GDAL " + GDALVersionInfo("RELEASE_NAME");
  }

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
  GdalErrors errors_;
};

}  // namespace

}  // namespace karven::gis

// The one symbol the module exports.
extern "C" __attribute__((visibility("default"))) karven::GisLibrary* karvenGisLibrary(int interfaceVersion) {
  if (interfaceVersion != karven::kGisInterfaceVersion) return nullptr;
  return new karven::gis::Library();
}
