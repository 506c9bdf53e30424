#pragma once
// The conversion of the input files into the one output file: each input
// entry is a survey file, or a list file of survey file names; every survey
// file is read header first, then line by line, each line converted.
#include <span>
#include <string_view>

#include "convert/conversion_observer.h"
#include "convert/file_name.h"
#include "convert/line_conversion.h"
#include "convert/map_sheet.h"
#include "convert/point_sink.h"
#include "records/fixed_text.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

struct ConversionJob {
  MapSheet sheet;
  std::span<const FileName> inputNames;  // in order; blank entries are skipped
  FileName outputName;                   // the XYZ file: an existing file, written from its start
  float baseStationLevel = 0.0f;         // the header's base level until a file gives its own
  Placement placement{};
  // Above 1, the lines are placed and formatted by this many threads less
  // one while this one reads and writes; the output is the same.
  std::int32_t threads = 1;
};

// Every entry of the job in turn, into the XYZ file the job names. The
// header and the buffer are the run's shared records, left as the last file
// read them; the observer is told of every step worth showing.
ConversionOutcome convertInputFiles(const ConversionJob& job, SurveyHeader& header, LineBuffer& buffer,
                                    ConversionObserver& observer);

// The same into a sink, which is finished before the observer's last word;
// the job's output name is not used.
ConversionOutcome convertInputFiles(const ConversionJob& job, SurveyHeader& header, LineBuffer& buffer,
                                    ConversionObserver& observer, PointSink& sink);

// " Processing: " and the name up to its last non-blank and one blank, cut to 30.
FixedText<30> processingStatus(const FileName& currentInput);

}  // namespace karven
