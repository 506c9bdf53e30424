// Reading --operation's text into a PROJ operation, and naming the grid files it lacks.
#include "geodesy/proj/proj_operation_text.h"

#include <algorithm>

namespace karven::gis {

namespace {

// Turns a free-form text into a PROJ operation, or into a reason why it is none, and words the
// grid files that are lacking. readOperation trims the text, tries it as an authority's code in
// the operation database, then gives it to proj_create and turns away objects that are not
// operations. Grid files are found in two ways: gridsNamedIn scans the text itself when PROJ could
// build no object from it, while missingGrids asks an operation that was built.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// "EPSG:1460" or "EPSG::1460": proj_create looks such codes up as CRSs only.
bool splitCode(std::string_view text, std::string& authority, std::string& code) {
  // "EPSG::1460" splits at the first colon, loses the second and gives "EPSG" and "1460". A URN
  // still has colons in the rest and is refused, so it goes to proj_create whole. Both outputs are
  // written only on success.
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  std::string_view rest = text.substr(colon + 1);
  if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  if (rest.empty() || rest.find(':') != std::string_view::npos) return false;
  const std::string_view name = text.substr(0, colon);
  const auto word = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  if (!std::all_of(name.begin(), name.end(), word) || !std::all_of(rest.begin(), rest.end(), word)) return false;
  authority = name;
  code = rest;
  return true;
}

// The grid files a PROJ string asks for, but those marked optional (@name).
std::vector<std::string> gridsNamedIn(std::string_view text) {
  std::vector<std::string> grids;
  while (!text.empty()) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    // Leading space is gone by now, so the token is empty only when the text is used up; otherwise
    // each round removes at least one character and the loop ends.
    std::size_t end = 0;
    while (end < text.size() && !isSpace(text[end])) ++end;
    std::string_view token = text.substr(0, end);
    text.remove_prefix(end);
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    // Keys are matched at the token's start, so "geoidgrids=" is not also taken for "grids=". From
    // "+grids=@a.gsb,b.gsb" only b.gsb is listed.
    for (const std::string_view key : {"grids=", "geoidgrids="}) {
      if (token.substr(0, key.size()) != key) continue;
      std::string_view list = token.substr(key.size());
      while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view grid = list.substr(0, comma);
        if (!grid.empty() && grid.front() != '@') grids.emplace_back(grid);
        // The last name has no comma after it: for "b.gsb" comma is 5, the list's size, and
        // removing 6 characters would overrun the view, hence the min.
        list.remove_prefix(std::min(comma + 1, list.size()));
      }
    }
  }
  return grids;
}

// PROJ leaves the file name blank in its answer for a grid it cannot find.
bool installed(const std::string& grid) { return proj_grid_info(grid.c_str()).filename[0] != '\0'; }

bool isOperation(PJ_TYPE type) {
  return type == PJ_TYPE_CONVERSION || type == PJ_TYPE_TRANSFORMATION || type == PJ_TYPE_CONCATENATED_OPERATION ||
         type == PJ_TYPE_OTHER_COORDINATE_OPERATION;
}

}  // namespace

// The result is a view into the caller's characters and must not outlive them; a text of white
// space alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string shownAs(std::string_view text) {
  text = trimmed(text);
  constexpr std::size_t kLongest = 120;
  if (text.size() <= kLongest && std::none_of(text.begin(), text.end(), [](char c) { return c == '\n'; })) {
    return std::string(text);
  }
  // The text has a first character here: an empty one passes the length test above and has already
  // been returned.
  if (text.front() == '{') return "the PROJJSON operation given";
  if (text.front() == '+' || text.substr(0, 5) == "proj=") return "the PROJ pipeline given";
  return "the operation given";
}

// The reason is written only when null is returned; on success it keeps what the caller had in it.
ProjObject readOperation(ProjContext& context, std::string_view text, std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  text = trimmed(text);
  if (text.empty()) {
    reason = "an empty text names no operation";
    return nullptr;
  }
  std::string authority;
  std::string code;
  const bool isCode = splitCode(text, authority, code);
  if (isCode) {
    // The 1 lets PROJ put its own grid file names in place of the authority's.
    ProjObject operation(proj_create_from_database(ctx, authority.c_str(), code.c_str(),
                                                   PJ_CATEGORY_COORDINATE_OPERATION, 1, nullptr));
    // Not an operation's code: perhaps a CRS's, which proj_create finds.
    context.takeMessage();
    if (operation) return operation;
  }
  // The copy supplies the terminating zero that proj_create needs and a string_view does not
  // promise.
  ProjObject object(proj_create(ctx, std::string(text).c_str()));
  if (!object) {
    const std::string message = context.takeMessage();
    std::vector<std::string> missing = gridsNamedIn(text);
    // Only grids that are really absent may take the blame; when all those named are installed,
    // the list empties and the reason falls through to the code or to PROJ's message.
    std::erase_if(missing, installed);
    if (!missing.empty()) {
      reason = shownAs(text) + " cannot run here: it " + missingGridsText(missing);
    } else if (isCode) {
      reason = shownAs(text) + " is the code of no operation or CRS PROJ knows";
    } else {
      reason = shownAs(text) + " is not an operation PROJ knows (" + message + ")";
    }
    return nullptr;
  }
  // A CRS's code such as "EPSG:28355" ends here: the operation lookup finds nothing, then
  // proj_create succeeds with the CRS.
  if (proj_is_crs(object.get()) != 0) {
    reason = shownAs(text) +
             " is a CRS, not an operation: give the operation between the two datums, or a whole PROJ pipeline";
    return nullptr;
  }
  if (!isOperation(proj_get_type(object.get()))) {
    reason = shownAs(text) + " is not a coordinate operation";
    return nullptr;
  }
  return object;
}

std::vector<std::string> missingGrids(PJ_CONTEXT* context, const PJ* operation) {
  std::vector<std::string> missing;
  const int count = proj_coordoperation_get_grid_used_count(context, operation);
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    int available = 0;
    if (proj_coordoperation_get_grid_used(context, operation, i, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &available) != 0 &&
        available == 0 && name != nullptr) {
      // "@name": one PROJ may go without, but then would not do all the text says.
      const std::string grid = name[0] == '@' ? name + 1 : name;
      // Steps that share a grid name it once, in the order first met.
      if (std::find(missing.begin(), missing.end(), grid) == missing.end()) missing.push_back(grid);
    }
  }
  return missing;
}

std::string missingGridsText(const std::vector<std::string>& names) {
  // missingGrids leaves out a grid PROJ gives no name for, so an empty list still needs a
  // sentence.
  if (names.empty()) return "needs a grid file that is not installed here";
  std::string list;
  std::string fetch;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read "a, b and c", two read "a and b"; fetch gets one projsync command for each.
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
    fetch += "projsync --file " + names[i] + ", ";
  }
  return std::string("needs the grid file") + (names.size() > 1 ? "s " : " ") + list + ", " +
         (names.size() > 1 ? "which are" : "which is") + " not installed here (" + fetch + "or the proj-data package)";
}

}  // namespace karven::gis
