#pragma once
// The map sheet as each survey file's header places it, an outline in the
// output coordinates: the picture draws it, and it and the grid span it.
// Its edges are followed in small steps, so that a transform that bends
// them into curves bends the outline too.
#include <vector>

#include "convert/map_sheet.h"
#include "geodesy/map_bounds.h"
#include "geodesy/map_position.h"
#include "geodesy/transformation.h"
#include "survey/survey_header.h"

namespace karven {

// The sheet's outline as the header places it on the map grid, closed (east
// first): the header as the run adjusted it, so that the outline is where
// the points fall.
std::vector<MapPosition> placeSheet(const MapSheet& sheet, const SurveyHeader& header);

// The outline added unless the same placement is among the outlines already.
void addSheetOutline(std::vector<std::vector<MapPosition>>& outlines, std::vector<MapPosition> outline);

// The outlines moved by the transformation to the target CRS.
void transformOutlines(std::vector<std::vector<MapPosition>>& outlines, Transformation& transformation);

// The bounds of every outline, added to bounds.
void addBounds(MapBounds& bounds, const std::vector<std::vector<MapPosition>>& outlines);

}  // namespace karven
