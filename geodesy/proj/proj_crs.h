#pragma once
// A CRS as PROJ made it: the AMG zone of the headers, or the --to target.
#include <memory>
#include <string>
#include <string_view>

#include "geodesy/amg_grid.h"
#include "geodesy/crs.h"
#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_handles.h"

namespace karven::gis {

// The CRS of a bound CRS (one a PROJ string with +towgs84 gives) is its
// base, held by holder; any other CRS is itself.
const PJ* baseOf(PJ_CONTEXT* context, const PJ* crs, ProjObject& holder);

class ProjCrs final : public Crs {
 public:
  // Null, with the reason, for a definition PROJ refuses, or one that is not
  // a 2D projected or geographic CRS.
  static std::unique_ptr<ProjCrs> create(ProjContext& context, std::string_view definition, std::string& reason);
  static std::unique_ptr<ProjCrs> ofAmg(ProjContext& context, const AmgGrid& grid, std::string& reason);

  std::string name() const override;
  MapColumns columns() const override;
  std::string wkt() const override;
  // As ESRI WKT on one line, as OGR writes it; empty when PROJ cannot.
  std::string esriWkt() const;

  PJ* get() const { return crs_.get(); }
  PJ_CONTEXT* context() const { return context_.get(); }
  // From this CRS's coordinates to longitude and latitude in its own
  // geographic CRS, made on first use; null when PROJ cannot make it.
  PJ* toLonLat() const;

 private:
  ProjCrs(ProjContext& context, ProjObject crs) : context_(context), crs_(std::move(crs)) {}

  ProjContext& context_;
  ProjObject crs_;
  mutable ProjObject toLonLat_;
  mutable bool toLonLatTried_ = false;
};

}  // namespace karven::gis
