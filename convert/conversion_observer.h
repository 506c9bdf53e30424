#pragma once
// What the conversion of the input files tells whoever shows its progress:
// the interactive run draws the screen's status message and progress fields,
// the batch tool writes to standard error. Every event carries what it
// reports, so neither needs to look at the conversion's own state. The
// conversion itself shows nothing and never waits. Every hook does nothing
// unless overridden.
#include <cstdint>

#include "convert/file_name.h"
#include "convert/reader_fault.h"
#include "survey/line_buffer.h"
#include "survey/reader_messages.h"
#include "survey/survey_header.h"

namespace karven {

enum class ConversionOutcome {
  normalEnd,        // every input entry processed
  readerError,      // a header or survey data the readers refused; what came before is kept
  outputNotOpened,  // the output file could not be opened; nothing written
};

// A survey file about to be read.
struct FileStart {
  std::string_view name;  // as given or listed
  const FixedText<30>& statusText;  // " Processing: " and the name
  bool listed;                      // named in a list file
};

// How the header read went.
struct HeaderStatus {
  bool error = false;  // the reader refused it
  bool end = false;    // the file ended in or right after it
};

// The progress figures of the line read last; all zero before the first file.
struct LineFigures {
  std::int32_t lineCount = 0;  // lines read so far in the run
  float lineDirection = 0.0f;
  float startX = 0.0f;
  float startY = 0.0f;
  float endX = 0.0f;
  float endY = 0.0f;
  float lineParameter = 0.0f;
  std::int32_t readingCount = 0;
  std::int32_t noteCount = 0;
  std::int32_t distanceCount = 0;

  static LineFigures of(const LineBuffer& buffer, std::int32_t lineCount);
};

// A reader's message (a line too large for the buffer) arrives through
// readerMessage, before the reader error it causes.
class ConversionObserver : public ReaderMessages {
 public:
  // Once, before the first file.
  virtual void progressReset(const LineFigures& figures) { (void)figures; }
  // A survey file has been opened.
  virtual void starting(const FileStart& file) { (void)file; }
  // After every header read, whatever the reader reported.
  virtual void headerRead(const SurveyHeader& header, HeaderStatus status) {
    (void)header;
    (void)status;
  }
  // A line whose records and readings were all read, before it is converted.
  virtual void lineRead(const LineFigures& figures) { (void)figures; }
  // After the line read last has been converted.
  virtual void lineConverted(std::int32_t pointCount) { (void)pointCount; }
  // A gridded survey file: closed without reading its data.
  virtual void gridRefused(std::string_view name) { (void)name; }
  // The file ends inside a line, which is not converted; the run goes on.
  virtual void lineCutOff(const ReaderFault& fault) { (void)fault; }
  // The readers refused the file's header or data; finished(readerError) follows.
  virtual void readerRefused(const ReaderFault& fault) { (void)fault; }
  // The survey file has been read to its end and closed.
  virtual void endOfFile() {}
  // A survey file of the job's own list, refused by the readers part-way:
  // what was converted of it is in the sink, whether the run goes on or not.
  virtual void fileLeft() {}
  // The run's last word; the output file has been closed.
  virtual void finished(ConversionOutcome outcome) { (void)outcome; }

  void readerMessage(std::string_view text) override { (void)text; }
};

inline LineFigures LineFigures::of(const LineBuffer& buffer, std::int32_t lineCount) {
  return {lineCount,          buffer.lineDirection, buffer.startX,       buffer.startY,
          buffer.endX,        buffer.endY,          buffer.lineParameter, buffer.readingCount,
          buffer.noteCount,   buffer.distanceCount};
}

}  // namespace karven
