// The provenance as a description option, where the driver lists one.
#include "outputs/gdal/provenance_options.h"

#include <cpl_string.h>

#include <string_view>

namespace karven::gis {

namespace {

// Drivers quote their options' names either way.
bool lists(GDALDriver& driver, const char* list, std::string_view option) {
  const char* const options = driver.GetMetadataItem(list);
  if (options == nullptr) return false;
  const std::string_view text(options);
  for (const char quote : {'"', '\''}) {
    if (text.find("name=" + std::string(1, quote) + std::string(option) + quote) != std::string_view::npos) return true;
  }
  return false;
}

// One item a line, as the metadata items are named.
std::string textOf(const Provenance& provenance) {
  std::string text;
  for (const auto& [name, value] : provenance.items()) {
    if (!text.empty()) text += '\n';
    text += name + "=" + value;
  }
  return text;
}

}  // namespace

ProvenanceOptions provenanceOptions(GDALDriver& driver, const Provenance& provenance) {
  ProvenanceOptions options;
  if (provenance.empty()) return options;
  if (lists(driver, GDAL_DMD_CREATIONOPTIONLIST, "DESCRIPTION")) {
    options.dataset = "DESCRIPTION=" + textOf(provenance);
  } else if (lists(driver, GDAL_DMD_CREATIONOPTIONLIST, "SUBJECT")) {
    options.dataset = "SUBJECT=" + textOf(provenance);  // a PDF's
  } else if (lists(driver, GDAL_DS_LAYER_CREATIONOPTIONLIST, "DESCRIPTION")) {
    options.layer = "DESCRIPTION=" + textOf(provenance);
  } else if (lists(driver, GDAL_DS_LAYER_CREATIONOPTIONLIST, "DOCUMENTATION")) {
    // A file geodatabase's layer documentation, an XML metadata document.
    char* const escaped = CPLEscapeString(textOf(provenance).c_str(), -1, CPLES_XML);
    options.layer = std::string("DOCUMENTATION=<metadata xml:lang=\"en\"><dataIdInfo><idAbs>") + escaped +
                    "</idAbs></dataIdInfo></metadata>";
    CPLFree(escaped);
  }
  return options;
}

}  // namespace karven::gis
