#pragma once
// The conversion of the input files into the one output file: each input
// entry is a survey file, or a list file of survey file names; every survey
// file is read header first, then line by line, each line converted.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "convert/conversion_observer.h"
#include "convert/file_name.h"
#include "convert/line_conversion.h"
#include "convert/map_sheet.h"
#include "convert/point_sink.h"
#include "records/fixed_text.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

// A survey file converted as it is, without being looked for or read as a list.
struct SurveyFile {
  std::string_view name;  // as the run names it
  std::string_view path;  // the file on the host, opened as it is
};

struct ConversionJob {
  MapSheet sheet;
  std::span<const FileName> inputNames;  // in order; blank entries are skipped
  float baseStationLevel = 0.0f;         // the header's base level until a file gives its own
  Placement placement{};
  // Told of each survey file's header as it is read, before its lines are
  // placed: the n-th survey file of the run (0 first) and its name. It may
  // change the header's grid reference for the file's points.
  // With surveyFiles, n is the file's place among them.
  std::function<void(std::int32_t survey, std::string_view name, SurveyHeader& header)> headerRead{};
  // Above 1, this thread takes each line's records from the file and writes
  // the lines; this many threads less one read, place and format them, and
  // this one too while it would wait for them. The output is the same.
  std::int32_t threads = 1;
  // In place of inputNames when not empty: the survey files, in order.
  std::span<const SurveyFile> surveyFiles{};
  // A survey file the readers refuse is reported, what was converted of it
  // kept, and the next one converted; the outcome is still a reader error.
  bool keepGoing = false;
};

// Every entry of the job in turn, as an XYZ listing into output: the file
// the run created new, still open. It is never opened again by its name, so
// a file put under the name since is never written: if the name no longer
// leads to it, nothing is converted (outputNotOpened). The header and the
// buffer are the run's shared records, left as the last file read them; the
// observer is told of every step worth showing.
ConversionOutcome convertInputFiles(const ConversionJob& job, RecordFile& output, SurveyHeader& header,
                                    LineBuffer& buffer, ConversionObserver& observer);

// The same into a sink, which is finished before the observer's last word.
// What the sink holds of each survey file is written out before the
// observer hears of the file's end. Ctrl-C where it is caught (Interrupted)
// and a signal sent to end the process (EndingSignal) end the conversion
// between two lines, with the records of every line converted in the sink.
// A sink beside the output (the picture, the grid) is given the same lines,
// on a thread of its own when the job has threads, and finished after it.
ConversionOutcome convertInputFiles(const ConversionJob& job, SurveyHeader& header, LineBuffer& buffer,
                                    ConversionObserver& observer, PointSink& sink, PointSink* beside = nullptr);

// " Processing: " and the name up to its last non-blank and one blank, cut to 30.
FixedText<30> processingStatus(std::string_view name);

}  // namespace karven
