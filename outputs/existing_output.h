#pragma once
// What an output written by karven-convert holds, as a run that appends to
// it finds it before writing anything.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karven {

struct ExistingSurvey {
  std::int64_t id = 0;
  std::string file;    // the name it was converted under
  std::string sha256;  // empty when it was not known
};

struct ExistingOutput {
  std::string crsWkt;  // WKT2 of its layers' CRS; empty when they have none
  std::vector<ExistingSurvey> surveys;  // in id order
  std::int64_t nextSurveyId = 1;        // the run's first survey's

  // The survey in it with this content; null when none.
  const ExistingSurvey* withSha256(std::string_view sha256) const {
    const auto found = std::find_if(surveys.begin(), surveys.end(),
                                    [&](const ExistingSurvey& s) { return !s.sha256.empty() && s.sha256 == sha256; });
    return found == surveys.end() ? nullptr : &*found;
  }
};

}  // namespace karven
