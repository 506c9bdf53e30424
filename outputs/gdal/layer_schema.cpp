// The layers' definitions, made new or checked in an existing GeoPackage.
#include "outputs/gdal/layer_schema.h"

#include <cpl_string.h>
#include <ogr_spatialref.h>

#include <memory>

#include "outputs/survey_columns.h"

namespace karven::gis {

namespace {

struct Field {
  std::string name;
  OGRFieldType type;
};

struct Layer {
  const char* name;
  OGRwkbGeometryType geometry;
  const char* mark;  // its description in a GeoPackage
};

constexpr Layer kLayers[] = {
    {"points", wkbPoint, "karven-convert survey points"},
    {"lines", wkbLineString, "karven-convert survey lines"},
    {"surveys", wkbPolygon, "karven-convert surveys"},
};

const Layer& layerOf(LayerKind kind) { return kLayers[static_cast<int>(kind)]; }

OGRFieldType typeOf(ColumnType type) {
  switch (type) {
    case ColumnType::real:
      return OFTReal;
    case ColumnType::integer:
      return OFTInteger64;
    case ColumnType::text:
      break;
  }
  return OFTString;
}

// Where the surveys have a layer, a point or line names its survey by the
// survey's id alone; an output of points alone names the file in each.
// Written before the surveys had a layer of their own, the points and lines
// named the file too: such a GeoPackage is appended to as it is.
std::vector<Field> fieldsOf(LayerKind kind, bool fileNamed) {
  std::vector<Field> fields;
  if (fileNamed && kind != LayerKind::surveys) fields.push_back({"file", OFTString});
  switch (kind) {
    case LayerKind::points:
      fields.insert(fields.end(), {{"line", OFTReal},
                                   {"reading", OFTInteger},
                                   {"local_x", OFTReal},
                                   {"local_y", OFTReal},
                                   {"value", OFTReal},
                                   {"survey_fid", OFTInteger64}});
      return fields;
    case LayerKind::lines:
      fields.insert(fields.end(), {{"line", OFTReal}, {"survey_fid", OFTInteger64}});
      return fields;
    case LayerKind::surveys:
      break;
  }
  for (const SurveyColumn& column : surveyColumns()) fields.push_back({column.name, typeOf(column.type)});
  return fields;
}

}  // namespace

int firstFieldIndex(OGRLayer& layer, LayerKind kind) {
  return layer.GetLayerDefn()->GetFieldIndex(fieldsOf(kind, false).front().name.c_str());
}

namespace {

// Integer64 where the driver takes it, else Integer: every count and id of a
// run fits either.
OGRFieldType creatable(GDALDataset& dataset, OGRFieldType type) {
  if (type != OFTInteger64 || dataset.GetDriver() == nullptr) return type;
  const char* const types = dataset.GetDriver()->GetMetadataItem(GDAL_DMD_CREATIONFIELDDATATYPES);
  if (types == nullptr) return type;
  const CPLStringList names(CSLTokenizeString(types));
  return names.FindString("Integer64") >= 0 ? type : OFTInteger;
}

std::string crsName(const OGRSpatialReference* crs) {
  if (crs == nullptr) return "none";
  const char* name = crs->GetName();
  return name != nullptr ? name : "unnamed";
}

// Why the layer is not as karven-convert makes it; empty when it is.
std::string layerMismatch(OGRLayer& layer, LayerKind kind) {
  const std::string name = layerOf(kind).name;
  if (wkbFlatten(layer.GetGeomType()) != layerOf(kind).geometry) {
    return "its layer " + name + " holds " + OGRGeometryTypeToName(layer.GetGeomType()) + ", not " +
           OGRGeometryTypeToName(layerOf(kind).geometry);
  }
  const OGRFeatureDefn* const definition = layer.GetLayerDefn();
  const bool fileNamed = definition->GetFieldCount() > 0 && std::string(definition->GetFieldDefn(0)->GetNameRef()) == "file";
  const std::vector<Field> fields = fieldsOf(kind, fileNamed);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const OGRFieldDefn* const field =
        static_cast<int>(i) < definition->GetFieldCount() ? definition->GetFieldDefn(static_cast<int>(i)) : nullptr;
    if (field == nullptr || fields[i].name != field->GetNameRef() || fields[i].type != field->GetType()) {
      return "its layer " + name + " has not the fields karven-convert writes (" + fields[i].name + " " +
             OGRFieldDefn::GetFieldTypeName(fields[i].type) + " is not its field " + std::to_string(i + 1) + ")";
    }
  }
  return {};
}

}  // namespace

const char* layerName(LayerKind kind) { return layerOf(kind).name; }

OGRLayer* createLayer(GDALDataset& dataset, LayerKind kind, OGRSpatialReference* crs, const LayerMaking& making,
                      std::string& failed) {
  const Layer& spec = layerOf(kind);
  CPLStringList options;
  if (making.marked) {
    options.SetNameValue("DESCRIPTION", spec.mark);
  } else if (!making.option.empty()) {
    options.AddString(making.option.c_str());
  }
  if (making.indexBuiltAfter) options.SetNameValue("SPATIAL_INDEX", "NO");
  OGRLayer* const layer = dataset.CreateLayer(spec.name, crs, spec.geometry, options.List());
  if (layer == nullptr) {
    failed = std::string("GDAL cannot create the ") + spec.name + " layer";
    return nullptr;
  }
  for (const Field& field : fieldsOf(kind, !making.surveysLayer)) {
    OGRFieldDefn definition(field.name.c_str(), creatable(dataset, field.type));
    if (layer->CreateField(&definition) != OGRERR_NONE) {
      failed = "GDAL cannot create the field " + field.name;
      return nullptr;
    }
  }
  return layer;
}

std::string mismatchOf(GDALDataset& dataset, const std::string& wkt) {
  const GDALDriver* const driver = dataset.GetDriver();
  if (driver == nullptr || !EQUAL(driver->GetDescription(), "GPKG")) {
    return "not a GeoPackage: only a GeoPackage karven-convert wrote is appended to";
  }
  for (const LayerKind kind : {LayerKind::points, LayerKind::lines, LayerKind::surveys}) {
    OGRLayer* const layer = dataset.GetLayerByName(layerOf(kind).name);
    const char* const description = layer != nullptr ? layer->GetMetadataItem("DESCRIPTION") : nullptr;
    if (description == nullptr || std::string(description) != layerOf(kind).mark) {
      return std::string("not written by karven-convert: it has no layer ") + layerOf(kind).name + " marked as its own";
    }
    if (std::string mismatch = layerMismatch(*layer, kind); !mismatch.empty()) return mismatch;
  }
  OGRSpatialReference run;
  const bool runHasCrs = !wkt.empty();
  if (runHasCrs && run.importFromWkt(wkt.c_str()) != OGRERR_NONE) return "GDAL cannot read the run's CRS";
  // The axes' order is how a program holds the coordinates, not part of the CRS.
  const char* const sameness[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
  for (const LayerKind kind : {LayerKind::points, LayerKind::lines, LayerKind::surveys}) {
    const OGRSpatialReference* const crs = dataset.GetLayerByName(layerOf(kind).name)->GetSpatialRef();
    const bool same = crs == nullptr ? !runHasCrs : runHasCrs && crs->IsSame(&run, sameness);
    if (!same) {
      return std::string("its CRS (") + crsName(crs) + ") is not the run's (" + (runHasCrs ? crsName(&run) : "none") +
             ")";
    }
  }
  return {};
}

}  // namespace karven::gis
