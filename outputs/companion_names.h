#pragma once
// The files a writer puts beside its main one, which a reader takes with it
// (a shapefile's .dbf, a picture's world file): one set with the main file,
// claimed before anything is written and published with it.
#include <string>
#include <string_view>
#include <vector>

namespace karven {

// The companions of name written as format ("csv", "png", "svg", "pdf",
// "GeoTIFF", or a GDAL vector driver's short name), in the form name is
// given in. Every one the writer may write, whether or not this run will: a
// foreign one beside the file would be read with it (another CRS, another
// encoding, another index).
std::vector<std::string> companionNames(std::string_view format, std::string_view name);

// The files the writer of format may make beside its file while it writes
// (a journal) and removes once it is done; never published.
std::vector<std::string> scratchNames(std::string_view format, std::string_view name);

}  // namespace karven
