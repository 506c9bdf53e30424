// The batch tool's run: its options read, its plan built, then carried out.
#include "batch/batch_run.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "batch/arguments.h"
#include "batch/background_hashes.h"
#include "batch/memory_estimate.h"
#include "batch/survey_records.h"
#include "batch/unfinished_append.h"
#include "batch/run_outputs.h"
#include "batch/run_plan.h"
#include "batch/run_planning.h"
#include "batch/usage_text.h"
#include "batch/version.h"
#include "convert/input_conversion.h"
#include "convert/messages.h"
#include "platform/signals.h"
#include "platform/stop.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

namespace {

// Too large for the stack.
struct Records {
  SurveyHeader header;
  LineBuffer buffer;
};

// The plan carried out: every survey file converted into the outputs, each
// placed by its own settings and moved by the operation chosen for it.
int carryOut(const RunPlan& plan, Records& records, BatchProgress& progress, RunOutputs& outputs) {
  // The files the plan found, as it found them, by their full paths: no
  // entry is looked for or read as a list again.
  ConversionJob job{plan.sheet, {}, records.header.baseLevel};
  std::vector<SurveyFile> files;
  files.reserve(plan.surveys.size());
  for (const PlannedSurvey& survey : plan.surveys) files.push_back({survey.name, survey.path});
  job.surveyFiles = files;
  job.threads = plan.threads;
  for (const auto& operation : plan.operations) operation->useThreads(job.threads);
  // Only the XYZ listing on AMG keeps the legacy arithmetic.
  job.placement.legacy = plan.output.kind == OutputKind::listing && !plan.transforms();
  job.placement.readingStep = plan.everySecondReading ? 2 : 1;
  job.keepGoing = plan.keepGoing;
  job.headerRead = [&plan, &outputs](std::int32_t n, std::string_view name, SurveyHeader& header) {
    const auto index = static_cast<std::size_t>(n);
    // The files are read again as they are converted: one changed since it
    // was checked must not be converted by another file's settings.
    if (index >= plan.surveys.size() || plan.surveys[index].name != name) {
      stopRun(std::string(name) + ": not the survey file checked before the run began; has it changed since?");
    }
    const PlannedSurvey& survey = plan.surveys[index];
    survey.settings.adjustment.apply(header);
    if (outputs.transforming) outputs.transforming->use(survey.operation);
  };
  // Each file's record for the table of surveys once it is done, its hash
  // worked out meanwhile; the inputs skipped before the run first.
  std::unique_ptr<BackgroundHashes> hashes;
  if (outputs.surveys != nullptr) {
    for (const RunPlan::Skipped& skipped : plan.skipped) outputs.surveys->surveyEnded(skippedRecord(skipped));
    std::vector<std::string> paths;
    // Only the files whose hash is not known yet are read for it.
    const auto known = [&](std::size_t i) {
      return !plan.surveys[i].sha256.empty() || (i < outputs.hashes.size() && !outputs.hashes[i].empty());
    };
    for (std::size_t i = 0; i < plan.surveys.size(); ++i) paths.push_back(known(i) ? std::string() : plan.surveys[i].path);
    hashes = std::make_unique<BackgroundHashes>(std::move(paths));
    progress.onFileDone([&plan, &outputs, &hashes](const BatchProgress::FileDone& done) {
      if (done.index >= plan.surveys.size()) return;
      const PlannedSurvey& survey = plan.surveys[done.index];
      std::string sha = !survey.sha256.empty()               ? survey.sha256
                        : done.index < outputs.hashes.size() ? outputs.hashes[done.index]
                                                             : std::string();
      if (sha.empty()) sha = hashes->hashOf(done.index);
      outputs.surveys->surveyEnded(doneRecord(survey, done, std::move(sha)));
    });
  }
  if (plan.transforms()) {
    progress.onFileLine([&plan](std::size_t index) {
      const Transformation* operation = index < plan.surveys.size() ? plan.surveys[index].operation : nullptr;
      return operation == nullptr ? std::string() : "; by " + describeOperation(*operation);
    });
  }
  const ConversionOutcome outcome =
      convertInputFiles(job, records.header, records.buffer, progress, outputs.sink(), outputs.beside());
  progress.onFileDone({});
  progress.onFileLine({});
  // A line cut off at the end of a file was not converted, an input was
  // skipped: a script must hear of it.
  return outcome == ConversionOutcome::normalEnd && progress.linesCutOff() == 0 && plan.skipped.empty()
             ? kExitNormal
             : kExitAbnormal;
}

int convert(const BatchArguments& arguments, BatchStream& out, BatchProgress& progress) {
  GisLoader gis;
  const auto records = std::make_unique<Records>();
  RunPlan plan;
  if (const std::optional<int> ended = planRun(arguments, gis, records->header, progress, plan)) return *ended;
  if (arguments.planOnly) {
    out.write(describePlan(plan) + describeMemory(plan));
    return kExitNormal;
  }
  // A picture or grid that cannot fit is refused before anything is created.
  if (const std::string refusal = memoryRefusal(plan); !refusal.empty()) {
    progress.diagnostic(refusal);
    return kExitStopped;
  }
  // The legacy listing's messages stay as they were.
  if (plan.output.kind != OutputKind::listing) progress.showReadings();
  if (plan.keepGoing) {
    std::vector<std::string> skipped;
    for (const RunPlan::Skipped& s : plan.skipped) skipped.push_back(s.refusal);
    progress.summarise(std::move(skipped));
  }
  // From the first name claimed, a signal only marks the run: it ends
  // through the conversion's stop, which clears what was staged, never
  // between a claim and its staging folder.
  const platform::EndingSignalsHeld held;
  RunOutputs outputs;
  try {
    if (!createOutputs(plan, gis, progress, outputs)) {
      progress.message(kAbnormalEndMessage);
      return kExitAbnormal;
    }
    try {
      return carryOut(plan, *records, progress, outputs);
    } catch (const std::bad_alloc&) {
      // Said as a failure of the run's own, which the outputs answer as any stop.
      stopRun("not enough memory to go on with the conversion");
    }
  } catch (const Stop& stop) {
    // A failure publishes nothing it cut off; a signal keeps what was converted.
    const bool signalled = dynamic_cast<const EndingSignal*>(&stop) != nullptr;
    rethrowSayingWhatIsLeft(plan, outputs, outputs.discardUnfinished(signalled));
  }
}

}  // namespace

int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchProgress& progress) {
  BatchArguments arguments;
  std::string reason;
  switch (parseBatchArguments(args, arguments, reason)) {
    case BatchRequest::help:
      out.write(batchUsage());
      return kExitNormal;
    case BatchRequest::version:
      writeVersion(out);
      return kExitNormal;
    case BatchRequest::usageError:
      progress.diagnostic(reason + "; try --help");
      return kExitStopped;
    case BatchRequest::badOption:
      progress.diagnostic(reason);
      return kExitStopped;
    case BatchRequest::invalidBoundaries:
      progress.message(kInvalidBoundariesMessage);
      return kExitStopped;
    case BatchRequest::convert:
      break;
  }
  return convert(arguments, out, progress);
}

}  // namespace karven
