#pragma once
// The PROJ and GDAL modules' one header: what karven-convert asks of them,
// seen through the standard library's types only. The modules, beside the
// program, are loaded on first use rather than linked: the two libraries and
// their hundred dependencies would cost every XYZ run some 40 ms and 30 MB
// just to load. karven-convert-proj.so holds PROJ's side alone, for a run
// that needs nothing of GDAL; karven-convert-gis.so holds both.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "geodesy/amg_grid.h"
#include "geodesy/crs.h"
#include "geodesy/geographic_area.h"
#include "geodesy/grid_reference_place.h"
#include "geodesy/map_bounds.h"
#include "geodesy/operation_chooser.h"
#include "geodesy/transformation.h"
#include "gridding/grid_request.h"
#include "gridding/surface_grid.h"
#include "gridding/value_histogram.h"
#include "outputs/existing_output.h"
#include "outputs/note.h"
#include "outputs/provenance.h"
#include "outputs/survey_table.h"
#include "outputs/vector_format.h"

namespace karven {

// PROJ's side: the CRSs, the operations between them and their texts.
class ProjLibrary {
 public:
  virtual ~ProjLibrary() = default;

  // Null, and the reason, when PROJ does not know it.
  virtual std::unique_ptr<Crs> amgCrs(const AmgGrid& grid, std::string& reason) = 0;
  // definition: anything PROJ accepts; a 2D projected or geographic CRS.
  virtual std::unique_ptr<Crs> crs(std::string_view definition, std::string& reason) = 0;
  // The best operation installed on this machine for the area, ballpark ones
  // included; null, and the reason, when there is none.
  virtual std::unique_ptr<Transformation> transformation(const Crs& source, const Crs& target, const MapBounds& area,
                                                         std::string& reason) = 0;
  // The operation text gives (--operation), from source to target for a
  // survey within area: an operation between their two datums in any form
  // PROJ's proj_create takes (an EPSG code, a URN, WKT, PROJJSON), wrapped in
  // their projections; one between the two CRSs themselves; a whole PROJ
  // pipeline from the one to the other, in their own axis order; or a
  // Transformation's definition(). Null, with the reason, when PROJ cannot
  // read it, it cannot run here (a grid file not installed, named), it goes
  // between other datums, or its area of use does not hold the survey's.
  virtual std::unique_ptr<Transformation> fixedTransformation(const Crs& source, const Crs& target,
                                                              std::string_view text, const MapBounds& area,
                                                              std::string& reason) = 0;
  // Operations for many survey files, one call per file, shared where the
  // choice is the same: PROJ's best for each file's area as transformation()
  // chooses it, or, when operation is not empty, fixedTransformation()'s for
  // every file. It uses the library's PROJ context: no other thread may use
  // the library meanwhile, and it must not outlive the library.
  virtual std::unique_ptr<OperationChooser> operationChooser(std::string_view operation) = 0;

  // Where a grid reference on an AMG zone's CRS lands, in the zone's own
  // geographic CRS; whether that is inside the CRS's area of use, and if not,
  // the whole millions added to its northing (9 million off to 9 more) that
  // put it inside.
  virtual GridReferencePlace placeGridReference(const Crs& zone, double easting, double northing) = 0;
  // The bounds on the CRS's map grid as the longitudes and latitudes in its
  // own geographic CRS that operations are chosen for; none for empty bounds
  // or when PROJ cannot give them.
  virtual std::optional<GeographicArea> surveyArea(const Crs& crs, const MapBounds& area) = 0;
  // The CRS as ESRI WKT, for the .prj beside a file that cannot hold one;
  // empty when PROJ cannot write it so.
  virtual std::string esriWkt(const Crs& crs) = 0;
};

// GDAL's side, with PROJ's. Its entry points take a Crs for its wkt() alone,
// so one made by the PROJ module serves as well.
class GisLibrary : public ProjLibrary {
 public:
  // "PROJ x.y.z, GDAL x.y.z", as the module runs them.
  virtual std::string versions() = 0;

  // None for a name GDAL has no file-creating vector driver for; a driver
  // that cannot take the run's layers stops the run with the reason.
  virtual std::optional<VectorFormat> vectorFormat(std::string_view name) = 0;
  // The short names of every vector driver that can create files and take
  // the run's layers, sorted.
  virtual std::vector<std::string> vectorFormats() = 0;
  // A point layer (and, where the driver takes several, a line layer and a
  // layer of the surveys) in a new dataset at path, with crs when one is
  // given; a GeoPackage's layers are marked as karven-convert's, and its
  // metadata (gpkg_metadata) carries the provenance. GDAL's warnings go to note. A failure stops the run, its
  // diagnostic naming the output as shownAs.
  virtual std::unique_ptr<SurveyOutput> vectorSink(const VectorFormat& format, const std::string& path,
                                                   std::string_view shownAs, const Crs* crs,
                                                   const Provenance& provenance, Note note) = 0;
  // What the GeoPackage at path holds, read and left as it is, for a run
  // that would append to it in crs (null: none). None, and the reason, when
  // it is not one karven-convert wrote with its layers and fields, or its CRS
  // is not crs (as OGR compares CRSs).
  virtual std::optional<ExistingOutput> existingOutput(const std::string& path, const Crs* crs, std::string& reason,
                                                       Note note) = 0;
  // The GeoPackage at path (the working copy of one existingOutput accepted)
  // opened for the run's surveys to be added after those in it, their ids
  // after its greatest. A failure stops the run, naming it as shownAs.
  virtual std::unique_ptr<SurveyOutput> appendingSink(const std::string& path, std::string_view shownAs,
                                                      const Crs* crs, const Provenance& provenance,
                                                      Note note) = 0;
  // The binned means of the run as a single-band GeoTIFF, written through
  // GDAL when the run finishes: the quick grid.
  virtual std::unique_ptr<PointSink> gridSink(const GridRequest& request, Note note) = 0;
  // A fitted surface as the grid's GeoTIFF, in the same form, with the
  // fit's figures in its metadata, written now; a failure stops the run.
  virtual void writeSurfaceGrid(const GridRequest& request, const SurfaceGrid& surface,
                                const ValueHistogram& readings, Note note) = 0;
};

// The interface the modules were built against, checked when one is loaded.
inline constexpr int kGisInterfaceVersion = 15;

// Each module's one entry point: a new library, or null for another interface.
using GisEntryPoint = GisLibrary* (*)(int interfaceVersion);
inline constexpr const char* kGisEntryPointName = "karvenGisLibrary";
inline constexpr const char* kGisModuleName = "karven-convert-gis.so";
using ProjEntryPoint = ProjLibrary* (*)(int interfaceVersion);
inline constexpr const char* kProjEntryPointName = "karvenProjLibrary";
inline constexpr const char* kProjModuleName = "karven-convert-proj.so";

}  // namespace karven
