#pragma once
// The vector formats this GDAL can write to a file: drivers that create
// vector datasets and have a file extension (a database is not a file).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/vector_format.h"

namespace karven::gis {

// By the driver's short name, as GDAL matches it (any letter case). A driver
// that cannot take the run's layers stops the run with the reason, before
// anything is created.
std::optional<VectorFormat> findVectorFormat(std::string_view name);
// Sorted, letter case aside; those refused are not among them.
std::vector<std::string> vectorFormatNames();

}  // namespace karven::gis
