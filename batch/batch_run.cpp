#include "batch/batch_run.h"

#include <memory>
#include <string>

#include "batch/arguments.h"
#include "batch/checks.h"
#include "convert/input_conversion.h"
#include "convert/messages.h"
#include "platform/stop.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

namespace {

// Too large for the stack.
struct Records {
  SurveyHeader header;
  LineBuffer buffer;
};

int convert(const BatchArguments& arguments, BatchProgress& progress) {
  const auto records = std::make_unique<Records>();
  RecordFile output;
  if (!checkInputs(arguments.inputNames, records->header, progress) ||
      !createOutput(arguments.outputName.trimmed(), output, progress)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  // The checks left the header as the last file they read, as the form does.
  const ConversionJob job{arguments.sheet, arguments.inputNames, records->header.baseLevel};
  const ConversionOutcome outcome = convertInputFiles(job, output, records->header, records->buffer, progress);
  return outcome == ConversionOutcome::normalEnd ? kExitNormal : kExitAbnormal;
}

}  // namespace

int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchProgress& progress) {
  BatchArguments arguments;
  std::string reason;
  switch (parseBatchArguments(args, arguments, reason)) {
    case BatchRequest::help:
      out.write(kBatchUsage);
      return kExitNormal;
    case BatchRequest::usageError:
      progress.write(std::string(kBatchProgram) + ": " + reason + "\n\n");
      progress.write(kBatchUsage);
      return kExitStopped;
    case BatchRequest::invalidBoundaries:
      progress.message(kInvalidBoundariesMessage);
      return kExitStopped;
    case BatchRequest::convert:
      break;
  }
  return convert(arguments, progress);
}

}  // namespace karven
