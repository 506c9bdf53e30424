#pragma once
// The values of one survey file's header block.
#include <array>

#include "records/fixed_text.h"

namespace karven {

struct SurveyHeader {
  FixedText<40> logFile;
  FixedText<40> baseFile;
  FixedText<50> inputFile;
  FixedText<20> acquisition;
  FixedText<20> recovery;  // only the first 12 are read
  FixedText<20> gridding;
  FixedText<20> flight;
  FixedText<20> operatorName;
  FixedText<26> location;
  FixedText<26> objective;
  FixedText<24> date;
  FixedText<10> surveyId;
  FixedText<10> acqMode;
  FixedText<10> surMode;

  float baseLevel = 0.0f;
  std::array<float, 3> sampleInterval{};
  // Map-grid easting and northing of the local grid origin, bearing of local grid north.
  std::array<float, 3> gridReference{};
  // The same three as the header writes them, in double precision, for the
  // outputs that are not held to the legacy single-precision bytes.
  std::array<double, 3> preciseGridReference{};

  bool isGridded = false;
  bool baseFileUsed = false;
};

}  // namespace karven
