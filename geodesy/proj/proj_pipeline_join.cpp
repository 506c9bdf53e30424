// Pipelines joined step by step, and the conversions that join an operation to a CRS.
#include "geodesy/proj/proj_pipeline_join.h"

#include <string_view>

namespace karven::gis {

namespace {

constexpr std::string_view kPipeline = "+proj=pipeline";

// " +step A +step B" for a pipeline of A and B, " +step A" for A alone.
std::string stepsOf(std::string_view projString) {
  if (projString.substr(0, kPipeline.size()) == kPipeline) return " " + std::string(projString.substr(kPipeline.size()));
  return " +step " + std::string(projString);
}

}  // namespace

std::optional<std::string> conversionBetween(PJ_CONTEXT* context, const PJ* from, const PJ* to) {
  const ProjFactory factory(proj_create_operation_factory_context(context, nullptr));
  if (!factory) return std::nullopt;
  const ProjList operations(proj_create_operations(context, from, to, factory.get()));
  if (!operations || proj_list_get_count(operations.get()) < 1) return std::nullopt;
  const ProjObject first(proj_list_get(context, operations.get(), 0));
  const char* text = first ? proj_as_proj_string(context, first.get(), PJ_PROJ_5, nullptr) : nullptr;
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

ProjObject joinPipelines(ProjContext& context, const std::vector<std::string>& parts, std::string& reason) {
  std::string joined(kPipeline);
  for (const std::string& part : parts) joined += stepsOf(part);
  const ProjObject raw(proj_create(context.get(), joined.c_str()));
  const char* simplified = raw ? proj_as_proj_string(context.get(), raw.get(), PJ_PROJ_5, nullptr) : nullptr;
  ProjObject pipeline(simplified != nullptr ? proj_create(context.get(), simplified) : nullptr);
  if (!pipeline) reason = "PROJ cannot join its steps to the CRSs' (" + context.takeMessage() + ")";
  return pipeline;
}

}  // namespace karven::gis
