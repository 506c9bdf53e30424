#pragma once
// The context the module's PROJ work runs in.
#include <proj.h>

#include <string>

namespace karven::gis {

// The program has one thread, so one context. PROJ's messages are kept, not
// printed: each failure is reported once, in the tool's own words.
class ProjContext {
 public:
  ProjContext();
  ~ProjContext();
  ProjContext(const ProjContext&) = delete;
  ProjContext& operator=(const ProjContext&) = delete;

  PJ_CONTEXT* get() const { return context_; }
  // PROJ's last message, else the text of the context's error number; then forgotten.
  std::string takeMessage();

 private:
  static void log(void* self, int level, const char* message);

  PJ_CONTEXT* context_;
  std::string message_;
};

}  // namespace karven::gis
