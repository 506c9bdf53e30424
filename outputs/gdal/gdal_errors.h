#pragma once
// GDAL's error reports while the module works: failures are kept for the
// diagnostic of the call that failed, warnings are passed on as notes.
// Nothing of GDAL's reaches standard error unsaid or twice.
#include <cpl_error.h>

#include <string>

#include "outputs/note.h"

namespace karven::gis {

class GdalErrors {
 public:
  GdalErrors();
  ~GdalErrors();
  GdalErrors(const GdalErrors&) = delete;
  GdalErrors& operator=(const GdalErrors&) = delete;

  void setNote(Note note) { note_ = std::move(note); }
  bool failed() const { return !failures_.empty(); }
  // Forgets what came before (a driver that failed to register, say).
  void clear() { failures_.clear(); }
  // The failures reported since the last call, joined; "no reason given" when none.
  std::string takeFailures();

 private:
  static void CPL_STDCALL handle(CPLErr type, CPLErrorNum number, const char* message);

  Note note_;
  std::string failures_;
};

}  // namespace karven::gis
