#include "batch/batch_run.h"

#include <memory>
#include <string>

#include "batch/arguments.h"
#include "batch/checks.h"
#include "batch/progress.h"
#include "convert/input_conversion.h"
#include "convert/run_parameters.h"
#include "convert/run_state.h"
#include "platform/stop.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

namespace {

// Too large for the stack.
struct Records {
  RunParameters parameters;
  RunState state;
  SurveyHeader header;
  LineBuffer buffer;
};

int convert(const BatchArguments& arguments, Records& records, BatchProgress& progress) {
  RunParameters& parameters = records.parameters;
  if (!checkInputs(arguments.inputNames, records.header, parameters.baseStationLevel, progress) ||
      !createOutput(arguments.outputName, progress)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  parameters.westBoundary = arguments.westBoundary;
  parameters.eastBoundary = arguments.eastBoundary;
  parameters.southBoundary = arguments.southBoundary;
  parameters.northBoundary = arguments.northBoundary;
  parameters.outputName = arguments.outputName;
  for (std::size_t i = 0; i < parameters.inputNames.size() && i < arguments.inputNames.size(); ++i) {
    parameters.inputNames[i] = arguments.inputNames[i];
  }
  parameters.inputsAccepted = true;
  parameters.outputAccepted = true;

  const ConversionOutcome outcome = convertInputFiles(arguments.inputNames, parameters, records.state,
                                                      records.header, records.buffer, progress, progress);
  return outcome == ConversionOutcome::normalEnd ? kExitNormal : kExitAbnormal;
}

}  // namespace

int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchStream& err) {
  BatchArguments arguments;
  std::string reason;
  switch (parseBatchArguments(args, arguments, reason)) {
    case BatchRequest::help:
      out.write(kBatchUsage);
      return kExitNormal;
    case BatchRequest::usageError:
      err.write(std::string(kBatchProgram) + ": " + reason + "\n\n");
      err.write(kBatchUsage);
      return kExitStopped;
    case BatchRequest::invalidBoundaries:
      err.write(std::string(kInvalidBoundariesMessage) + "\n");
      return kExitStopped;
    case BatchRequest::convert:
      break;
  }

  const auto records = std::make_unique<Records>();
  BatchProgress progress(err, records->state);
  try {
    return convert(arguments, *records, progress);
  } catch (const Stop& stop) {
    progress.diagnostic(stop.what());
    return kExitStopped;
  }
}

}  // namespace karven
