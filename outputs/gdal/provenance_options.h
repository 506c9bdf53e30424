#pragma once
// The run's provenance as the creation options of a format that keeps a
// description of its own (GeoJSON's, GML's, a KML document's, a tile set's
// metadata, a SQL table's comment) but no metadata items.
#include <gdal_priv.h>

#include <string>

#include "outputs/provenance.h"

namespace karven::gis {

// Where a driver takes the text: on the dataset, on the points layer, or nowhere.
struct ProvenanceOptions {
  std::string dataset;  // "NAME=text", or empty
  std::string layer;
};

ProvenanceOptions provenanceOptions(GDALDriver& driver, const Provenance& provenance);

}  // namespace karven::gis
