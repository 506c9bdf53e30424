#pragma once
// The files GDAL writes, checked: GDAL is given a path under a filesystem of
// its own (/vsikarven/) that forwards every call to the real file and keeps
// each failed write, flush and close, and each file that ends short of what
// was written to it. Many of GDAL's writers ignore what their writes return,
// so that a full disk would otherwise pass for a finished file.
#include <gdal_priv.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace karven::gis {

// The path to give the driver for a file (or folder) at path: through the
// checks where the driver writes through GDAL's own file layer, else as it
// is (SQLite reports its failures itself).
std::string checkedPath(GDALDriver& driver, const std::string& path);

// Counts every failure recorded, for a cheap look between features.
std::uint64_t checkedWriteFailures();

// The failures of the files under directory (with its "/"), each "NAME:
// reason" with NAME the file's name after shownIn (a directory with its
// "/", or empty), joined with "; "; empty when none. Each is said once.
std::string takeWriteFailures(std::string_view directory, std::string_view shownIn);

// GDAL's words with the checked paths given as the files' own.
std::string withRealPaths(std::string text);

// The directory part of a path, with its "/"; empty for a bare name.
std::string directoryOf(std::string_view path);

}  // namespace karven::gis
