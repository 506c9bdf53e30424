#pragma once
// An existing GeoPackage of karven-convert's, opened to be appended to:
// checked to be one, and what it holds of surveys.
#include <cstdint>
#include <optional>
#include <string>

#include "outputs/existing_output.h"
#include "outputs/gdal/gdal_errors.h"
#include "outputs/gdal/gdal_handles.h"

namespace karven::gis {

// The GeoPackage at path, for update or only read; null, and why, when it
// does not open as one, or is not one karven-convert wrote in the CRS of wkt
// (see mismatchOf).
Dataset openExistingLayers(const std::string& path, const std::string& wkt, bool update, GdalErrors& errors,
                           std::string& reason);

// What the run that appends finds in it.
ExistingOutput existingOutputOf(GDALDataset& dataset);

// The id after every survey's in it, the points' and lines' included (a run
// stopped part-way leaves the points of a survey it did not list).
std::int64_t nextSurveyId(GDALDataset& dataset);

}  // namespace karven::gis
