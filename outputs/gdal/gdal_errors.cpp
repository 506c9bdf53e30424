// GDAL's error handler for the module: failures kept, warnings passed on.
#include "outputs/gdal/gdal_errors.h"

#include "outputs/gdal/checked_writes.h"

namespace karven::gis {

GdalErrors::GdalErrors() { CPLPushErrorHandlerEx(&GdalErrors::handle, this); }

GdalErrors::~GdalErrors() { CPLPopErrorHandler(); }

void CPL_STDCALL GdalErrors::handle(CPLErr type, CPLErrorNum, const char* message) {
  auto* const self = static_cast<GdalErrors*>(CPLGetErrorHandlerUserData());
  const std::string text = withRealPaths(message != nullptr ? message : "");
  if (type == CE_Warning) {
    if (self->note_) self->note_("GDAL: " + text);
  } else if (type == CE_Failure || type == CE_Fatal) {
    if (!self->failures_.empty()) self->failures_.append("; ");
    self->failures_.append(text);
  }
}

std::string GdalErrors::takeFailures() {
  std::string failures = std::move(failures_);
  failures_.clear();
  return failures.empty() ? std::string("no reason given") : failures;
}

}  // namespace karven::gis
