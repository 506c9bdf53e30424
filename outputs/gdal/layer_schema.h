#pragma once
// The layers karven-convert writes through OGR, their geometries and fields,
// and the mark that says a GeoPackage's layers are its own: what a new
// output is made with, and what an existing one must hold to be appended to.
#include <ogrsf_frmts.h>

#include <string>
#include <vector>

namespace karven::gis {

enum class LayerKind { points, lines, surveys };

const char* layerName(LayerKind kind);

// Where the kind's first field sits in the layer: a driver may put fields of
// its own before ours (KML's Name and Description); -1 when it is missing.
int firstFieldIndex(OGRLayer& layer, LayerKind kind);

struct LayerMaking {
  bool marked = false;        // as karven-convert's, where the driver keeps a layer's description
  bool surveysLayer = false;  // the output has the surveys' layer, which holds their files' names
  bool indexBuiltAfter = false;  // a GeoPackage's spatial index is built once the layer is written
  std::string option;         // "NAME=value" for an unmarked layer (its provenance); empty: none
};

// A new layer in dataset, its fields made, with crs (null: none). Null, and
// what failed, when GDAL cannot make it.
OGRLayer* createLayer(GDALDataset& dataset, LayerKind kind, OGRSpatialReference* crs, const LayerMaking& making,
                      std::string& failed);

// Why dataset is not a GeoPackage karven-convert wrote, with its layers and
// fields (a user's fields after them are no matter), in the CRS of wkt (empty:
// none); empty when it is.
std::string mismatchOf(GDALDataset& dataset, const std::string& wkt);

}  // namespace karven::gis
