#pragma once
// Deterministic, realistic survey files for benchmarks: a header block, then
// lines of readings in (12I6) with a few note and distance records.
#include <cstdint>
#include <string>

namespace karven::bench {

struct SurveyShape {
  std::int32_t lines = 100;
  std::int32_t readingsPerLine = 1000;
  std::uint32_t seed = 1;
  bool withBaseLevel = true;
};

std::string generateSurvey(const SurveyShape& shape);
// Writes the survey to path; returns its size in bytes.
std::int64_t writeSurvey(const std::string& path, const SurveyShape& shape);
// Lines of the given length until the file is at least targetBytes long.
SurveyShape shapeForSize(std::int64_t targetBytes, std::int32_t readingsPerLine);

}  // namespace karven::bench
