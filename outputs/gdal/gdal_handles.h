#pragma once
// GDAL's objects, each released the way GDAL releases it.
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_spatialref.h>

#include <memory>

namespace karven::gis {

struct DatasetClose {
  void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

struct FeatureRelease {
  void operator()(OGRFeature* feature) const { OGRFeature::DestroyFeature(feature); }
};
using Feature = std::unique_ptr<OGRFeature, FeatureRelease>;

struct TransformationRelease {
  void operator()(OGRCoordinateTransformation* transformation) const {
    OGRCoordinateTransformation::DestroyCT(transformation);
  }
};
using CoordinateTransformation = std::unique_ptr<OGRCoordinateTransformation, TransformationRelease>;

}  // namespace karven::gis
