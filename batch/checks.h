#pragma once
// The checks the batch tool makes before it writes anything: each input as
// the parameter form checks an input field, and the output created new.
#include <span>
#include <string>
#include <string_view>

#include "batch/progress.h"
#include "convert/input_check.h"
#include "records/record_file.h"
#include "survey/survey_header.h"

namespace karven {

// A survey file whose header reads, or a list whose every listed file opens
// and has a header that reads. Gridded survey files are refused too, as the
// conversion would not convert them. Each refusal is a diagnostic naming
// the file. Names, given or listed, are of any length. visit is told of
// every survey header accepted.
bool checkInput(std::string_view name, SurveyHeader& header, BatchProgress& progress, const HeaderVisit& visit = {});

// The same, the refusal's words ("NAME: reason") returned rather than said;
// empty when the input is accepted.
std::string inputRefusal(std::string_view name, SurveyHeader& header, const HeaderVisit& visit = {});

// The same for a survey file found in a folder: checked as a named one is,
// by its host path as it stands, and named by name in the refusal and to visit.
std::string folderInputRefusal(std::string_view name, const std::string& hostPath, SurveyHeader& header,
                               const HeaderVisit& visit = {});

// Every input checked, each refusal reported; false when any was refused.
bool checkInputs(std::span<const std::string> names, SurveyHeader& header, BatchProgress& progress,
                 const HeaderVisit& visit = {});

// Creates the output file, empty, and leaves it open for writing; never
// replaces one that exists.
bool createOutput(std::string_view name, RecordFile& output, BatchProgress& progress);

// The refusal of an output name that exists or cannot be created, and why:
// called right after the creation failed, while errno still tells.
void refuseOutput(std::string_view name, BatchProgress& progress);

}  // namespace karven
