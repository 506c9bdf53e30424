#pragma once
// PROJ pipelines joined end to end into one, as PROJ itself joins the steps
// of a chain: an operation between two datums wrapped in the projections of
// the CRSs it is used between.
#include <optional>
#include <string>
#include <vector>

#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_handles.h"

namespace karven::gis {

// The PROJ string of PROJ's operation between two CRSs of one datum: a
// projection or its inverse, and the units and axis order of each end.
std::optional<std::string> conversionBetween(PJ_CONTEXT* context, const PJ* from, const PJ* to);

// One pipeline of the parts' steps in turn, made from the text PROJ writes
// for it, so that the steps that undo each other where two parts meet are
// gone, as in the chains PROJ builds. The parts are PROJ's own texts, with
// no parameters before a pipeline's first step. Null, with PROJ's reason,
// when it cannot be made.
ProjObject joinPipelines(ProjContext& context, const std::vector<std::string>& parts, std::string& reason);

}  // namespace karven::gis
