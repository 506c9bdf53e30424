#pragma once
// What the conversion of the input files tells whoever shows its progress:
// the interactive run draws the screen's status message and progress fields,
// the batch command writes to standard error. The conversion itself shows
// nothing and never waits. Every hook does nothing unless overridden.
#include <cstdint>

#include "convert/run_parameters.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

enum class ConversionOutcome {
  normalEnd,         // every input entry processed
  readerError,       // a header or survey data the readers refused; what came before is kept
  outputNotOpened,   // the output file could not be opened; nothing written
};

class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;

  // Once, before the first file, with the buffer's counts and lineCount at 0.
  virtual void progressReset() {}
  // A survey file has been opened; the run state's statusText names it.
  virtual void starting(const FileName& currentInput) { (void)currentInput; }
  // After every header read, whatever the reader reported.
  virtual void headerRead(const SurveyHeader& header) { (void)header; }
  // A line whose records and readings were all read, before it is converted.
  virtual void lineRead(const LineBuffer& buffer, std::int32_t lineCount) {
    (void)buffer;
    (void)lineCount;
  }
  // After the line read last has been converted.
  virtual void lineConverted(std::int32_t pointCount) { (void)pointCount; }
  // A gridded survey file: closed without reading its data.
  virtual void gridRefused(const FileName& currentInput) { (void)currentInput; }
  // The survey file has been read to its end and closed.
  virtual void endOfFile() {}
  // The run's last word; the output file has been closed.
  virtual void finished(ConversionOutcome outcome) { (void)outcome; }
};

}  // namespace karven
