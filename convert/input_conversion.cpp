#include "convert/input_conversion.h"

#include <cstdint>
#include <string>

#include "convert/line_conversion.h"
#include "platform/stop.h"
#include "records/record_file.h"
#include "survey/rddata.h"
#include "survey/rdhead.h"

namespace karven {

namespace {

struct Run {
  RunParameters& parameters;
  RunState& state;
  SurveyHeader& header;
  LineBuffer& buffer;
  Console& console;
  ConversionObserver& observer;
  RecordFile& output;
};

// The survey lines of one file, each converted as it is read; false on a reader error.
bool convertLines(Run& run, RecordFile& input) {
  LineBuffer& buffer = run.buffer;
  RunState& state = run.state;
  do {
    // The reader also reports the end of the file when it ends before or
    // inside a line; only a line whose line records and readings were all
    // read is counted and converted.
    bool lineRead = false;
    RDDATA(input, run.header, buffer, run.console, state.errorFlag, state.endFlag, lineRead);
    if (state.errorFlag) return false;
    if (lineRead) {
      ++state.lineCount;
      run.observer.lineRead(buffer, state.lineCount);
      const std::int32_t points = convertLine(buffer, run.parameters, run.header, run.output);
      run.observer.lineConverted(points);
    }
  } while (!state.endFlag);
  return true;
}

// Header, then lines, of the opened survey file; false on a reader error.
bool convertSurveyFile(Run& run, RecordFile& input) {
  RunState& state = run.state;
  RDHEAD(input, run.header, state.errorFlag, state.endFlag);
  run.observer.headerRead(run.header);
  if (state.errorFlag) return false;
  if (!state.endFlag) {
    if (run.header.isGridded) {
      // A grid carries no line geometry to place its nodes by; converting it
      // as one line would write positions that mean nothing.
      run.observer.gridRefused(state.currentInput);
    } else if (!convertLines(run, input)) {
      return false;
    }
  }
  input.close();
  run.observer.endOfFile();
  return true;
}

// Every input entry in order; false on a reader error.
bool convertEntries(Run& run, std::span<const FileName> inputNames) {
  RunState& state = run.state;
  for (const FileName& entry : inputNames) {
    if (LLEN(entry.view()) == 0) continue;
    RecordFile lookAhead;
    if (!lookAhead.openExisting(entry.trimmed())) continue;
    // Once for a survey file; once per listed name for a list file.
    for (;;) {
      std::string_view record;
      if (!lookAhead.nextRecord(record)) {
        if (lookAhead.readFailed()) stopRun("Cannot read the input file " + lookAhead.name());
        break;
      }
      state.currentInput.assign(record);
      if (state.currentInput[0] == '#') {
        // Survey files begin with their header; in a list such a record ends
        // the list, and the list file itself is then read as a survey file.
        lookAhead.close();
        state.currentInput = entry;
        state.listMode = false;
      } else {
        state.listMode = true;
      }
      RecordFile input;
      // A listed file that cannot be opened ends its list.
      if (!input.openExisting(state.currentInput.trimmed())) break;
      state.statusText = processingStatus(state.currentInput);
      run.observer.starting(state.currentInput);
      if (!convertSurveyFile(run, input)) return false;
      if (!state.listMode) break;
    }
  }
  return true;
}

}  // namespace

FixedText<30> processingStatus(const FileName& currentInput) {
  std::string text(kProcessingPrefix);
  text.append(currentInput.trimmed());
  text.push_back(' ');
  return FixedText<30>(text);
}

ConversionOutcome convertInputFiles(std::span<const FileName> inputNames, RunParameters& parameters,
                                    RunState& state, SurveyHeader& header, LineBuffer& buffer,
                                    Console& console, ConversionObserver& observer) {
  RecordFile output;
  if (!output.openForWrite(parameters.outputName.trimmed())) {
    observer.finished(ConversionOutcome::outputNotOpened);
    return ConversionOutcome::outputNotOpened;
  }
  buffer.readingCount = 0;
  buffer.noteCount = 0;
  buffer.distanceCount = 0;
  header.baseLevel = parameters.baseStationLevel;
  state.lineCount = 0;
  observer.progressReset();

  Run run{parameters, state, header, buffer, console, observer, output};
  bool readerError = false;
  try {
    readerError = !convertEntries(run, inputNames);
    // Closed before the last word, so that a failing flush is never
    // preceded by a normal end.
    output.close();
  } catch (const Stop&) {
    // Whatever was converted before the stop is kept on disk.
    try {
      output.close();
    } catch (const Stop&) {
    }
    throw;
  }
  const ConversionOutcome outcome = readerError ? ConversionOutcome::readerError : ConversionOutcome::normalEnd;
  observer.finished(outcome);
  return outcome;
}

ConversionOutcome convertInputFiles(RunParameters& parameters, RunState& state, SurveyHeader& header,
                                    LineBuffer& buffer, Console& console, ConversionObserver& observer) {
  return convertInputFiles(parameters.inputNames, parameters, state, header, buffer, console, observer);
}

}  // namespace karven
