#pragma once
// A fitted surface written as the grid's GeoTIFF, in the quick grid's form,
// with how it was fitted and how well in its metadata.
#include "gridding/grid_request.h"
#include "gridding/surface_grid.h"
#include "gridding/value_histogram.h"
#include "outputs/gdal/gdal_errors.h"

namespace karven::gis {

// At request.path; a failure stops the run, naming it as request.shownAs.
void writeSurfaceGeotiff(const GridRequest& request, const SurfaceGrid& surface, const ValueHistogram& readings,
                         GdalErrors& errors);

}  // namespace karven::gis
