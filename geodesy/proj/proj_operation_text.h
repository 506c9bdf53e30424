#pragma once
// An operation read from the text --operation gives: a code, a URN, WKT,
// PROJJSON or a PROJ string, anything proj_create takes.
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_handles.h"

namespace karven::gis {

// Null, with the reason, for a text PROJ cannot read, or that is not an
// operation; for a PROJ string that cannot run for a grid file not
// installed, the reason names the file.
ProjObject readOperation(ProjContext& context, std::string_view text, std::string& reason);

// The grid files an operation needs that are not installed here, as PROJ
// names them (the names projsync takes).
std::vector<std::string> missingGrids(PJ_CONTEXT* context, const PJ* operation);

// "needs the grid file NAME, which is not installed here (projsync --file
// NAME, or the proj-data package)".
std::string missingGridsText(const std::vector<std::string>& names);

// Without the white space around it.
std::string_view trimmed(std::string_view text);

// The text itself when it is short enough to name an operation in a
// message, else a few words for it.
std::string shownAs(std::string_view text);

}  // namespace karven::gis
