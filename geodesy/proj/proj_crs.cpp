// CRSs made by PROJ: the headers' AMG zone, or any definition --to gives.
#include "geodesy/proj/proj_crs.h"

#include "platform/letter_case.h"

namespace karven::gis {

namespace {

// EPSG's codes of the AMG zones: AGD66 / AMG zone 49 is 20249, AGD84's 20349.
int amgCode(const AmgGrid& grid) { return (grid.datum == AmgDatum::agd66 ? 20200 : 20300) + grid.zone; }

// "Easting" is easting, "Geodetic latitude" latitude, "Local x" local_x.
std::string columnName(std::string_view axis) {
  constexpr std::string_view kGeodetic = "Geodetic ";
  if (axis.substr(0, kGeodetic.size()) == kGeodetic) axis.remove_prefix(kGeodetic.size());
  std::string name;
  for (const char c : axis) {
    name.push_back(c == ' ' ? '_' : lowerAscii(c));
  }
  return name;
}

// Neither a code ("EPSG:7855", a URN), a WKT, a PROJ string nor PROJJSON: a
// CRS's name, which PROJ also matches approximately ("foo" would find
// Amersfoort).
bool isName(std::string_view definition) {
  // One of these characters anywhere is enough to count as a definition, and create then skips its
  // comparison of names.
  return definition.find_first_of(":[{+") == std::string_view::npos;
}

}  // namespace

// The result is borrowed, either from crs or from holder, so both must outlive its use. A bound
// CRS whose source PROJ cannot give is returned as it is.
const PJ* baseOf(PJ_CONTEXT* context, const PJ* crs, ProjObject& holder) {
  if (proj_get_type(crs) != PJ_TYPE_BOUND_CRS) return crs;
  holder.reset(proj_get_source_crs(context, crs));
  return holder ? holder.get() : crs;
}

// The reason is written only when null is returned. The checks run from existence to name to kind,
// so the first one that fails is the one reported.
std::unique_ptr<ProjCrs> ProjCrs::create(ProjContext& context, std::string_view definition, std::string& reason) {
  ProjObject crs(proj_create(context.get(), std::string(definition).c_str()));
  if (!crs) {
    reason = "not a CRS PROJ knows (" + context.takeMessage() + ")";
    return nullptr;
  }
  // An approximate match still gives an object, so success alone proves nothing for a name; the
  // name found must equal the one asked for, letter case aside.
  if (isName(definition) && !equalsIgnoringCase(proj_get_name(crs.get()), definition)) {
    reason = std::string("not a CRS PROJ knows by that name (the nearest is \"") + proj_get_name(crs.get()) + "\")";
    return nullptr;
  }
  if (proj_is_crs(crs.get()) == 0) {
    reason = "PROJ reads it as an operation, not a CRS (a PROJ string needs +type=crs)";
    return nullptr;
  }
  ProjObject base;
  // A bound CRS is judged by the CRS it wraps, but the bound object itself is what is kept.
  const PJ_TYPE type = proj_get_type(baseOf(context.get(), crs.get(), base));
  if (type != PJ_TYPE_PROJECTED_CRS && type != PJ_TYPE_GEOGRAPHIC_2D_CRS) {
    reason = "not a 2D projected or geographic CRS";
    return nullptr;
  }
  return std::unique_ptr<ProjCrs>(new ProjCrs(context, std::move(crs)));
}

std::unique_ptr<ProjCrs> ProjCrs::ofAmg(ProjContext& context, const AmgGrid& grid, std::string& reason) {
  // AGD84 zone 55 becomes 20300 + 55, "EPSG:20355".
  auto crs = create(context, "EPSG:" + std::to_string(amgCode(grid)), reason);
  if (!crs) reason = std::string(datumName(grid.datum)) + " AMG zone " + std::to_string(grid.zone) + ": " + reason;
  return crs;
}

std::string ProjCrs::name() const {
  const char* name = proj_get_name(crs_.get());
  return name != nullptr ? name : "unnamed CRS";
}

MapColumns ProjCrs::columns() const {
  PJ_CONTEXT* const context = context_.get();
  // East first, as the map positions are.
  ProjObject normalized(proj_normalize_for_visualization(context, crs_.get()));
  ProjObject base;
  // When PROJ cannot reorder the axes, the CRS's own order is used. base is declared first because
  // crs may point into it.
  const PJ* crs = baseOf(context, normalized ? normalized.get() : crs_.get(), base);
  const ProjObject system(proj_crs_get_coordinate_system(context, crs));
  MapColumns columns;
  if (!system) return columns;
  // Set apart from the names, so a geographic CRS is still marked as degrees if its axis names
  // cannot be read.
  columns.degrees = proj_cs_get_type(context, system.get()) == PJ_CS_TYPE_ELLIPSOIDAL;
  const char* first = nullptr;
  const char* second = nullptr;
  if (proj_cs_get_axis_info(context, system.get(), 0, &first, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr) != 0 &&
      proj_cs_get_axis_info(context, system.get(), 1, &second, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr) != 0 &&
      first != nullptr && second != nullptr) {
    // Both names are replaced together or neither is, so a default "easting" is not paired with a
    // name read from the CRS.
    columns.first = columnName(first);
    columns.second = columnName(second);
  }
  return columns;
}

PJ* ProjCrs::toLonLat() const {
  // The flag, not the pointer, records the attempt, so a failure is remembered too and PROJ is not
  // asked again. The object stays owned by this CRS.
  if (toLonLatTried_) return toLonLat_.get();
  toLonLatTried_ = true;
  PJ_CONTEXT* const context = context_.get();
  const ProjObject geodetic(proj_crs_get_geodetic_crs(context, crs_.get()));
  if (!geodetic) return nullptr;
  const ProjObject inverse(proj_create_crs_to_crs_from_pj(context, crs_.get(), geodetic.get(), nullptr, nullptr));
  if (!inverse) return nullptr;
  // Puts east first on both sides: easting and northing go in, longitude and latitude come out,
  // whatever axis order the CRS defines.
  toLonLat_.reset(proj_normalize_for_visualization(context, inverse.get()));
  return toLonLat_.get();
}

std::string ProjCrs::wkt() const {
  // The text belongs to PROJ and lasts only until the object's next export, so it is copied; a
  // failed export gives an empty string.
  const char* wkt = proj_as_wkt(context_.get(), crs_.get(), PJ_WKT2_2019, nullptr);
  return wkt != nullptr ? wkt : std::string();
}

std::string ProjCrs::esriWkt() const {
  const char* const options[] = {"MULTILINE=NO", nullptr};
  const char* wkt = proj_as_wkt(context_.get(), crs_.get(), PJ_WKT1_ESRI, options);
  return wkt != nullptr ? wkt : std::string();
}

}  // namespace karven::gis
