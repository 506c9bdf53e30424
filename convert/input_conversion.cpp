// convertInputFiles: each entry, list file and survey file in turn, lines converted here or by workers.
#include "convert/input_conversion.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "convert/line_conversion.h"
#include "convert/line_workers.h"
#include "convert/sink_tee.h"
#include "convert/xyz_sink.h"
#include "platform/file_access.h"
#include "platform/interrupt.h"
#include "platform/signals.h"
#include "platform/stop.h"
#include "records/record_file.h"
#include "survey/line_records.h"
#include "survey/rddata.h"
#include "survey/rdhead.h"

namespace karven {

namespace {

constexpr std::string_view kProcessingPrefix = " Processing: ";
constexpr std::string_view kHeaderRefused = "the survey header cannot be read";

// Where the workers' lines of a file stopped: a line refused, or cut off
// at its end, with what the reader said of it.
struct FileEnding {
  bool stopped = false;
  bool refused = false;
  DataFault fault = DataFault::none;
  std::int64_t record = 0;
  std::vector<std::string> messages;
};

// The conversion's working values.
struct ConversionState {
  FileName currentInput;
  std::string name;  // the survey file being converted, as the run names it
  bool listMode = false;
  std::int32_t lineCount = 0;
  std::int32_t fileLines = 0;  // lines of the current file read so far
  std::int32_t surveys = 0;    // survey files whose header has been read whole
  bool errorFlag = false;
  bool endFlag = false;
  FixedText<30> statusText;
  FileEnding ending;  // of the file being converted by workers
};

struct Run {
  const ConversionJob& job;
  SurveyHeader& header;
  LineBuffer& buffer;
  ConversionObserver& observer;
  PointSink& sink;
  PointSink* beside;  // given the same lines; null when there is none
  PointSink& inlineSink;  // both, for lines converted on this thread
  LineConversion lineConversion;
  ConversionState state;
  std::unique_ptr<LineWorkers> workers;  // with more than one thread
  bool lastSurvey = false;  // the file being converted is the last of the survey files named
};

// Where the reader stopped in the file: the line it was reading.
ReaderFault faultAt(const Run& run, const RecordFile& input, std::int32_t surveyLine, std::string_view what) {
  return {run.state.name, surveyLine, input.recordNumber(), what};
}

// A line the workers are done with: what the reader said of it, then its
// records into the sink. A line refused, or cut off at the file's end, is
// kept in the run's ending; no line after it is written.
void writeLine(Run& run, LineWorkers::Line& line) {
  FileEnding& ending = run.state.ending;
  if (ending.stopped) return;
  if (line.refused || line.fault == DataFault::cutOff) {
    ending = {true, line.refused, line.fault, line.record, line.messages};
    return;
  }
  if (!line.read) return;
  ++run.state.fileLines;
  ++run.state.lineCount;
  LineFigures figures = line.figures;
  figures.lineCount = run.state.lineCount;
  run.observer.lineRead(figures);
  if (line.placed > 0) {
    if (run.sink.formatter() != nullptr) {
      run.sink.formattedLine(line.formatted);
    } else {
      run.sink.takeLine(line.track.lineId(), line.points);
    }
  }
  run.observer.lineConverted(static_cast<std::int32_t>(line.placed));
}

void writeBatch(Run& run, LineWorkers::Batch& batch) {
  if (batch.failure) std::rethrow_exception(batch.failure);
  for (std::size_t i = 0; i < batch.count; ++i) writeLine(run, batch.lines[i]);
  run.workers->release();
}

// The batches the workers are done with, oldest first; with all, every line
// taken so far, once the workers are done with it, and once the sink beside
// has it too. The last batch, waited for at once, is worked on here if no
// worker awake takes it: a small file costs no worker's waking.
void writeDoneLines(Run& run, bool all) {
  if (!run.workers) return;
  if (all) run.workers->handOver(false);
  while (LineWorkers::Batch* batch = run.workers->oldest(all)) writeBatch(run, *batch);
  if (all) run.workers->waitForBeside();
}

// What step returns; a stop on the way still writes out every line read
// before it, as one thread would have.
template <typename Step>
auto keepingLinesRead(Run& run, Step step) {
  try {
    return step();
  } catch (...) {
    writeDoneLines(run, true);
    throw;
  }
}

// The survey lines of one file, each converted as it is read; false on a reader error.
bool convertLinesHere(Run& run, RecordFile& input) {
  LineBuffer& buffer = run.buffer;
  ConversionState& state = run.state;
  do {
    // The reader also reports the end of the file when it ends before or
    // inside a line; only a line whose line records and readings were all
    // read is counted and converted.
    DataFault fault = DataFault::none;
    const bool lineRead = RDDATA(input, run.header, buffer, run.observer, state.errorFlag, state.endFlag, fault);
    if (state.errorFlag) {
      run.observer.readerRefused(faultAt(run, input, state.fileLines + 1, describeDataFault(fault)));
      return false;
    }
    if (fault == DataFault::cutOff) {
      run.observer.lineCutOff(faultAt(run, input, state.fileLines + 1, describeDataFault(fault)));
    }
    if (lineRead) {
      ++state.fileLines;
      ++state.lineCount;
      run.observer.lineRead(LineFigures::of(buffer, state.lineCount));
      const std::int32_t points = run.lineConversion.convert(buffer, run.job.sheet, run.header, run.inlineSink);
      run.observer.lineConverted(points);
    }
    // Between lines the output holds whole records only: a place to stop.
    platform::stopIfInterrupted();
    platform::stopIfSignalled();
  } while (!state.endFlag);
  return true;
}

// The same with workers: this thread takes each line's records from the
// file, in order, and writes the lines back in that order; the workers read
// the lines from their records. Once a line is refused no more are taken.
bool convertLinesByWorkers(Run& run, RecordFile& input) {
  run.workers->useHeader(run.header);
  ConversionState& state = run.state;
  state.ending = {};
  bool last = false;
  while (!last && !state.ending.stopped) {
    keepingLinesRead(run, [&] {
      while (run.workers->full()) writeBatch(run, *run.workers->oldest(true));
      LineWorkers::Line& line = run.workers->next();
      takeLineRecords(input, line.records);
      last = line.records.last;
      run.workers->add();
      writeDoneLines(run, false);
      // Between lines the output holds whole records only: a place to stop.
      platform::stopIfInterrupted();
      platform::stopIfSignalled();
    });
  }
  // The workers still busy end with their batches while the last are written.
  if (run.lastSurvey) run.workers->inputEnded();
  // Every line taken before is written before anything else is said.
  writeDoneLines(run, true);
  const FileEnding& ending = state.ending;
  if (!ending.stopped) return true;
  for (const std::string& text : ending.messages) run.observer.readerMessage(text);
  const ReaderFault fault{state.name, state.fileLines + 1, ending.record, describeDataFault(ending.fault)};
  if (ending.refused) {
    state.errorFlag = true;
    run.observer.readerRefused(fault);
    return false;
  }
  run.observer.lineCutOff(fault);
  return true;
}

bool convertLines(Run& run, RecordFile& input) {
  return run.workers ? convertLinesByWorkers(run, input) : convertLinesHere(run, input);
}

// Header, then lines, of the opened survey file; false on a reader error.
bool convertSurveyFile(Run& run, RecordFile& input) {
  ConversionState& state = run.state;
  state.fileLines = 0;
  RDHEAD(input, run.header, state.errorFlag, state.endFlag);
  run.observer.headerRead(run.header, {state.errorFlag, state.endFlag});
  if (state.errorFlag) {
    run.observer.readerRefused(faultAt(run, input, 0, kHeaderRefused));
    return false;
  }
  if (!state.endFlag) {
    if (run.header.isGridded) {
      // A grid carries no line geometry to place its nodes by; converting it
      // as one line would write positions that mean nothing.
      run.observer.gridRefused(state.name);
    } else {
      if (run.job.headerRead) run.job.headerRead(state.surveys++, state.name, run.header);
      if (!convertLines(run, input)) return false;
    }
  }
  input.close();
  // What is shown done is in the file.
  run.sink.fileEnded();
  if (run.beside != nullptr) run.beside->fileEnded();
  run.observer.endOfFile();
  return true;
}

// The opened survey file announced, then converted; false on a reader error.
bool startSurveyFile(Run& run, RecordFile& input) {
  ConversionState& state = run.state;
  state.statusText = processingStatus(state.name);
  run.observer.starting({state.name, state.statusText, state.listMode});
  run.sink.fileStarted(state.name);
  if (run.beside != nullptr) run.beside->fileStarted(state.name);
  return convertSurveyFile(run, input);
}

// Every input entry in order; false on a reader error.
bool convertEntries(Run& run) {
  ConversionState& state = run.state;
  for (const FileName& entry : run.job.inputNames) {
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
      state.name = std::string(state.currentInput.trimmed());
      if (!startSurveyFile(run, input)) return false;
      if (!state.listMode) break;
    }
  }
  return true;
}

// The job's survey files in order, each opened by its path as it is; false
// on a reader error, at the end of the files when the job keeps going.
bool convertSurveyFiles(Run& run) {
  ConversionState& state = run.state;
  bool refused = false;
  for (std::size_t i = 0; i < run.job.surveyFiles.size(); ++i) {
    const SurveyFile& file = run.job.surveyFiles[i];
    RecordFile input;
    const int fd = platform::openPathForRead(std::string(file.path));
    if (fd < 0) stopRun(std::string(file.name) + ": cannot be opened again to convert it: " + std::strerror(errno));
    input.openDescriptor(fd, file.path);
    state.name = std::string(file.name);
    state.listMode = false;
    state.surveys = static_cast<std::int32_t>(i);
    run.lastSurvey = i + 1 == run.job.surveyFiles.size();
    if (startSurveyFile(run, input)) continue;
    // What was converted of it is kept, written out as a file done is.
    run.sink.fileEnded();
    if (run.beside != nullptr) run.beside->fileEnded();
    run.observer.fileLeft();
    if (!run.job.keepGoing) return false;
    refused = true;
    state.errorFlag = false;
    state.endFlag = false;
  }
  return !refused;
}

}  // namespace

FixedText<30> processingStatus(std::string_view name) {
  std::string text(kProcessingPrefix);
  text.append(name);
  text.push_back(' ');
  return FixedText<30>(text);
}

ConversionOutcome convertInputFiles(const ConversionJob& job, RecordFile& output, SurveyHeader& header,
                                    LineBuffer& buffer, ConversionObserver& observer) {
  // A file removed or put in its place since the run created it would take
  // the records where no one can find them.
  if (!output.isStillUnderItsName()) {
    observer.finished(ConversionOutcome::outputNotOpened);
    return ConversionOutcome::outputNotOpened;
  }
  XyzSink sink(output);
  return convertInputFiles(job, header, buffer, observer, sink);
}

ConversionOutcome convertInputFiles(const ConversionJob& job, SurveyHeader& header, LineBuffer& buffer,
                                    ConversionObserver& observer, PointSink& sink, PointSink* beside) {
  const platform::EndingSignalsHeld held;
  // Unwinding (a stop, Ctrl-C, a signal that ends the run) before the sink
  // is finished, the records of the lines converted go to the file before
  // anything else happens.
  struct WritingOut {
    PointSink& sink;
    bool finishing = false;
    ~WritingOut() {
      if (finishing || std::uncaught_exceptions() == 0) return;
      try {
        sink.fileEnded();
      } catch (const Stop&) {
        // The stop that counts is on its way; a failed write left whole records.
      }
    }
  } writingOut{sink};
  buffer.readingCount = 0;
  buffer.noteCount = 0;
  buffer.distanceCount = 0;
  header.baseLevel = job.baseStationLevel;
  observer.progressReset(LineFigures::of(buffer, 0));

  SinkTee both({&sink, beside});
  Run run{job, header, buffer, observer, sink, beside, beside != nullptr ? static_cast<PointSink&>(both) : sink,
          LineConversion(job.placement), {}, nullptr};
  if (job.threads > 1) {
    run.workers =
        std::make_unique<LineWorkers>(job.threads - 1, run.lineConversion, job.sheet, sink.formatter(), beside);
  }
  const bool readerError = job.surveyFiles.empty() ? !convertEntries(run) : !convertSurveyFiles(run);
  run.workers.reset();
  // Finished before the last word, so that a failing write is never
  // preceded by a normal end.
  writingOut.finishing = true;
  sink.finish();
  if (beside != nullptr) beside->finish();
  // A signal held while the outputs were finished ends the run here, their
  // records all written: never after a normal end.
  platform::stopIfSignalled();
  const ConversionOutcome outcome = readerError ? ConversionOutcome::readerError : ConversionOutcome::normalEnd;
  observer.finished(outcome);
  return outcome;
}

}  // namespace karven
