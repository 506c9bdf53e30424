#pragma once
// The conversion of the input files into the one output file: each input
// entry is a survey file, or a list file of survey file names; every survey
// file is read header first, then line by line, each line converted.
#include <span>
#include <string_view>

#include "convert/conversion_observer.h"
#include "convert/run_parameters.h"
#include "convert/run_state.h"
#include "platform/console.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

inline constexpr std::string_view kNormalEndMessage = "Program Terminated - Normal end to DORVALE";
inline constexpr std::string_view kAbnormalEndMessage = "Program Aborted - Abnormal end to DORVALE";
inline constexpr std::string_view kOutputNotOpenedMessage = "Unable to open Output File in MAIN";
inline constexpr std::string_view kEndOfFileMessage = " End of File ";
inline constexpr std::string_view kProcessingPrefix = " Processing: ";

// The five entries of inputNames, in field order, into outputName (an
// existing file, written from its start). The console takes the reader's
// console line; the observer is told of every step worth showing.
ConversionOutcome convertInputFiles(RunParameters& parameters, RunState& state, SurveyHeader& header,
                                    LineBuffer& buffer, Console& console, ConversionObserver& observer);

// The same over any number of input entries (the batch command's inputs).
ConversionOutcome convertInputFiles(std::span<const FileName> inputNames, RunParameters& parameters,
                                    RunState& state, SurveyHeader& header, LineBuffer& buffer,
                                    Console& console, ConversionObserver& observer);

// " Processing: " and the name up to its last non-blank and one blank, cut to 30.
FixedText<30> processingStatus(const FileName& currentInput);

}  // namespace karven
