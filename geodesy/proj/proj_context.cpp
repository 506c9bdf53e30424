// The module's PROJ context: its log kept as the reason of the call that failed.
#include "geodesy/proj/proj_context.h"

namespace karven::gis {

ProjContext::ProjContext() : context_(proj_context_create()) {
  proj_log_func(context_, this, &ProjContext::log);
  proj_log_level(context_, PJ_LOG_ERROR);
}

ProjContext::~ProjContext() { proj_context_destroy(context_); }

void ProjContext::log(void* self, int level, const char* message) {
  if (level > PJ_LOG_ERROR || message == nullptr) return;
  static_cast<ProjContext*>(self)->message_ = message;
}

std::string ProjContext::takeMessage() {
  std::string message = std::move(message_);
  message_.clear();
  const int error = proj_context_errno(context_);
  if (message.empty() && error != 0) message = proj_context_errno_string(context_, error);
  return message.empty() ? std::string("no reason given") : message;
}

}  // namespace karven::gis
