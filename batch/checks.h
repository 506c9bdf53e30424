#pragma once
// The checks the batch tool makes before it writes anything: each input as
// the parameter form checks an input field, and the output created new.
#include <span>
#include <string_view>

#include "batch/progress.h"
#include "convert/file_name.h"
#include "records/record_file.h"
#include "survey/survey_header.h"

namespace karven {

// A survey file whose header reads, or a list whose every listed file opens
// and has a header that reads. Gridded survey files are refused too, as the
// conversion would not convert them. Each refusal is a diagnostic naming
// the file.
bool checkInput(const FileName& name, SurveyHeader& header, BatchProgress& progress);

// Every input checked, each refusal reported; false when any was refused.
bool checkInputs(std::span<const FileName> names, SurveyHeader& header, BatchProgress& progress);

// Creates the output file, empty, and keeps it open in output for the
// conversion; never replaces one that exists.
bool createOutput(std::string_view name, RecordFile& output, BatchProgress& progress);

}  // namespace karven
