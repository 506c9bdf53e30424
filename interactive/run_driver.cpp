// runKarven: the terminal size and definition files checked, the prompt, the form, then the conversion.
#include "interactive/run_driver.h"

#include "convert/input_conversion.h"
#include "interactive/map_sheet_prompt.h"
#include "interactive/screen_progress.h"
#include "interactive/screen_setup.h"
#include "platform/stop.h"
#include "records/control_bytes.h"
#include "records/record_file.h"
#include "screen/screen_library.h"

namespace karven {

namespace {

std::string counted(int count, const char* one, const char* several) {
  return std::to_string(count) + " " + (count == 1 ? one : several);
}

// The form takes 80 columns by 24 lines; on fewer it is garbled past repair.
// A terminal that reports no size at all is trusted.
std::string sizeRefusal(const Console& console) {
  const std::optional<ConsoleSize> size = console.size();
  const int lines = kErrorLine;
  if (!size || (size->columns >= kLineWidth && size->lines >= lines)) return {};
  return "karven: the terminal is " + counted(size->columns, "column", "columns") + " by " +
         counted(size->lines, "line", "lines") + "; the form needs " + std::to_string(kLineWidth) + " by " +
         std::to_string(lines) + ": make it larger and start karven again\n";
}

RunEnd convert(KarvenRun& run) {
  const RunParameters& p = run.parameters;
  // From here the output is the run's, written or not: the conversion writes
  // into the file the form created, through the descriptor that created it.
  RecordFile output;
  if (run.createdOutput) output.writeInto(std::move(*run.createdOutput), p.outputName.trimmed());
  run.createdOutput.reset();
  ScreenProgress progress(run.screen, run.console);
  const ConversionJob job{p.sheet, p.inputNames, p.baseStationLevel};
  const ConversionOutcome outcome = convertInputFiles(job, output, run.header, *run.buffer, progress);
  RunEnd end;
  // A line cut off at the end of a file was not converted: as in the batch tool.
  end.status = outcome == ConversionOutcome::normalEnd && progress.linesCutOff() == 0 ? kExitNormal : kExitAbnormal;
  for (const std::string& fault : progress.faults()) end.words += "karven: " + withControlBytesEscaped(fault) + "\n";
  return end;
}

}  // namespace

RunEnd runKarven(KarvenRun& run) {
  // Refused before the prompt, so that nothing typed is lost.
  if (std::string refusal = sizeRefusal(run.console); !refusal.empty()) return {kExitStopped, std::move(refusal)};
  const DefinitionPlaces places = definitionPlacesOfThisRun();
  run.definitions = findDefinitionFiles(places);
  if (!run.definitions.screenRefusal.empty()) return {kExitStopped, unusableScreenDefinition(run.definitions)};
  if (run.definitions.screen.empty()) return {kExitStopped, missingScreenDefinition(places)};

  run.consoleUsed = true;
  mapSheetPrompt(run.console, run.parameters.sheet);
  switch (screenSetupAndForm(run)) {
    case FormOutcome::accepted:
      return convert(run);
    case FormOutcome::monitorRefused:
      // The screen says why.
      return {kExitAbnormal, {}};
    case FormOutcome::abandoned:
      return {kExitAbnormal, "karven: the form was abandoned; nothing was converted\n"};
  }
  return {kExitAbnormal, {}};
}

}  // namespace karven
