#pragma once
// The text that makes an operation PROJ chose again when given back to --operation.
#include <proj.h>

#include <string>

#include "geodesy/proj/proj_context.h"

namespace karven::gis {

class ProjTransformation;

// The URN of the chosen operation's transformations, as
// "urn:ogc:def:coordinateOperation,coordinateOperation:EPSG::1460,coordinateOperation:EPSG::8048",
// when PROJ knows each by its code and that URN, wrapped in the two CRSs'
// projections, makes the same pipeline, name, accuracy and area again; else
// the chosen operation's PROJJSON on one line, which holds its CRSs too.
std::string chosenDefinition(ProjContext& context, const PJ* chosen, const PJ* source, const PJ* target,
                             const ProjTransformation& transformation);

}  // namespace karven::gis
