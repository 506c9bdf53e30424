// checkOutputExtensions: no output named with the extension of another format the run can write.
#include <string>
#include <string_view>
#include <vector>

#include "batch/plan_steps.h"
#include "convert/file_name.h"
#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven {

namespace {

struct KnownFormat {
  std::string what;  // "the csv format", "a png picture"
  std::vector<std::string> extensions;
};

// The tool's own, which need no module to be known.
const std::vector<KnownFormat>& ownFormats() {
  static const std::vector<KnownFormat> formats = {
      {"the XYZ listing", {".XYZ"}},     {"the csv format", {".csv"}},
      {"a png picture", {".png"}},       {"an svg picture", {".svg"}},
      {"a pdf picture", {".pdf"}},       {"the GeoTIFF grid", {".tif", ".tiff"}},
  };
  return formats;
}

// The end of the file's own name that is one of the extensions, as given;
// empty when it ends in none.
std::string_view extensionAmong(std::string_view name, const std::vector<std::string>& extensions) {
  const std::size_t separator = name.find_last_of("/\\");
  const std::string_view own = separator == std::string_view::npos ? name : name.substr(separator + 1);
  for (const std::string& extension : extensions) {
    if (own.size() > extension.size() && endsWithIgnoringCase(own, extension)) {
      return own.substr(own.size() - extension.size());
    }
  }
  return {};
}

KnownFormat formatOf(const PlannedOutput& output, const RunPlan& plan) {
  switch (output.kind) {
    case OutputKind::listing: return ownFormats()[0];
    case OutputKind::csv: return ownFormats()[1];
    case OutputKind::vector: return {"the " + plan.vector->driver + " format", plan.vector->extensions};
    case OutputKind::picture: return {"a " + output.format + " picture", {"." + output.format}};
    case OutputKind::grid: return ownFormats().back();
  }
  return {};
}

// GDAL's vector formats, asked for only when a name's extension is none of
// the tool's own. A build without the module writes none of them.
std::vector<KnownFormat> gdalFormats(GisLoader& gis) {
  std::vector<KnownFormat> formats;
  GisLibrary* library = nullptr;
  try {
    library = &gis.library();
  } catch (const Stop&) {
    return formats;
  }
  for (const std::string& name : library->vectorFormats()) {
    if (const std::optional<VectorFormat> format = library->vectorFormat(name)) {
      formats.push_back({"the " + format->driver + " format", format->extensions});
    }
  }
  return formats;
}

// Why the output's name is refused; empty when its extension is its own
// format's, or names none the run knows.
std::string refusalOf(std::string_view option, const PlannedOutput& output, const RunPlan& plan,
                      GisLoader& gis, std::optional<std::vector<KnownFormat>>& gdal) {
  if (!hasOwnExtension(output.name)) return {};
  const KnownFormat own = formatOf(output, plan);
  if (!extensionAmong(output.name, own.extensions).empty()) return {};
  const auto refusal = [&](const KnownFormat& other) -> std::string {
    const std::string_view extension = extensionAmong(output.name, other.extensions);
    if (extension.empty()) return {};
    return std::string(option) + " " + output.name + ": " + std::string(extension) + " is the extension of " +
           other.what + ", not of " + own.what + " (" + own.extensions.front() + ")";
  };
  for (const KnownFormat& other : ownFormats()) {
    if (std::string why = refusal(other); !why.empty()) return why;
  }
  if (!gdal) gdal = gdalFormats(gis);
  for (const KnownFormat& other : *gdal) {
    if (std::string why = refusal(other); !why.empty()) return why;
  }
  return {};
}

}  // namespace

bool checkOutputExtensions(GisLoader& gis, BatchProgress& progress, const RunPlan& plan) {
  std::optional<std::vector<KnownFormat>> gdal;
  struct Named {
    std::string_view option;
    const PlannedOutput* output;
  };
  const Named outputs[] = {{"--output", &plan.output},
                           {"--picture", plan.picture ? &*plan.picture : nullptr},
                           {"--grid", plan.grid ? &*plan.grid : nullptr}};
  for (const Named& named : outputs) {
    if (named.output == nullptr) continue;
    if (const std::string why = refusalOf(named.option, *named.output, plan, gis, gdal); !why.empty()) {
      progress.diagnostic(why);
      return false;
    }
  }
  return true;
}

}  // namespace karven
