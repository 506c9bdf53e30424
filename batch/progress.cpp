// Progress on standard error: a line per file, redrawn in place on a terminal.
#include "batch/progress.h"

#include "convert/messages.h"
#include "records/control_bytes.h"

namespace karven {

namespace {

// Often enough to follow, seldom enough to cost nothing beside the conversion.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

void BatchProgress::starting(const FileStart& file) {
  // A name from a list file may hold bytes that would act on a terminal.
  fileName_ = withControlBytesEscaped(file.name);
  fileLines_ = 0;
  fileLinesWithPoints_ = 0;
  filePoints_ = 0;
  fileReadings_ = 0;
  refused_ = false;
  fileFaulted_ = false;
  fileFault_.clear();
  ++filesStarted_;
  redraw(true);
}

void BatchProgress::lineRead(const LineFigures& figures) {
  ++fileLines_;
  fileReadings_ += figures.readingCount;
}

void BatchProgress::lineConverted(std::int32_t pointCount) {
  if (pointCount > 0) ++fileLinesWithPoints_;
  filePoints_ += pointCount;
  totalPoints_ += pointCount;
  redraw(false);
}

void BatchProgress::gridRefused(std::string_view) {
  refused_ = true;
  diagnostic(fileName_ + ": " + std::string(kGriddedRefused));
}

void BatchProgress::lineCutOff(const ReaderFault& fault) {
  ++linesCutOff_;
  diagnostic(describeReaderFault(fault));
  fileFault_ = describeReaderFault(fault);
  if (summarise_) {
    fileFaulted_ = true;
    faults_.push_back(withControlBytesEscaped(describeReaderFault(fault)));
  }
}

void BatchProgress::readerRefused(const ReaderFault& fault) {
  // What of the file was converted and kept, then where and why it stopped.
  if (fault.surveyLine > 0) {
    message(fileName_ + ": " + fileFigures() + (fileMore_ ? fileMore_(filesStarted_ - 1) : std::string()));
  }
  diagnostic(describeReaderFault(fault));
  fileFault_ = describeReaderFault(fault);
  if (summarise_) faults_.push_back(withControlBytesEscaped(describeReaderFault(fault)));
}

void BatchProgress::fileLeft() {
  if (fileDone_) fileDone_({filesStarted_ - 1, fileLines_, fileReadings_, filePoints_, fileFault_});
}

void BatchProgress::endOfFile() {
  if (refused_) return;
  if (!fileFaulted_) ++filesConverted_;
  message(fileName_ + ": " + fileFigures() + (fileMore_ ? fileMore_(filesStarted_ - 1) : std::string()));
  if (fileDone_) fileDone_({filesStarted_ - 1, fileLines_, fileReadings_, filePoints_, fileFault_});
}

void BatchProgress::writeSummary() {
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  message("Summary: " + count(static_cast<std::size_t>(filesConverted_), "survey file", "survey files") +
          " converted whole, " + count(faults_.size(), "with a fault", "with faults") + ", " +
          count(skipped_.size(), "input skipped", "inputs skipped"));
  for (const std::string& fault : faults_) message("  fault: " + fault);
  for (const std::string& skipped : skipped_) message("  skipped: " + skipped);
}

void BatchProgress::finished(ConversionOutcome outcome) {
  if (summarise_) writeSummary();
  switch (outcome) {
    case ConversionOutcome::normalEnd:
      message(kNormalEndMessage);
      return;
    case ConversionOutcome::readerError:
      break;
    case ConversionOutcome::outputNotOpened:
      message(kOutputNotOpenedMessage);
      break;
  }
  message(kAbnormalEndMessage);
}

void BatchProgress::readerMessage(std::string_view text) { message(text); }

void BatchProgress::write(std::string_view text) {
  endLiveLine();
  stream_.write(text);
}

void BatchProgress::message(std::string_view text) {
  std::string line = withControlBytesEscaped(text);
  line.push_back('\n');
  write(line);
}

void BatchProgress::diagnostic(std::string_view text) {
  std::string line(kBatchProgram);
  line.append(": ").append(text);
  message(line);
}

// Lines that fall outside the sheet leave no trace in the output, so they are
// told apart from those that do.
std::string BatchProgress::fileFigures() const {
  std::string text = std::to_string(fileLines_) + (fileLines_ == 1 ? " line" : " lines");
  if (fileLinesWithPoints_ != fileLines_) {
    text += " read, " + std::to_string(fileLinesWithPoints_) + " with points on the sheet";
  }
  if (showReadings_) text += ", " + std::to_string(fileReadings_) + (fileReadings_ == 1 ? " reading" : " readings");
  return text + ", " + std::to_string(filePoints_) + (filePoints_ == 1 ? " point" : " points");
}

void BatchProgress::redraw(bool force) {
  if (!stream_.isTerminal()) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  std::string line = "\rProcessing " + fileName_ + ": " + fileFigures();
  const std::size_t length = line.size() - 1;
  // Blank out what is left of a longer line drawn before.
  if (length < liveLength_) line.append(liveLength_ - length, ' ');
  liveLength_ = length;
  stream_.write(line);
}

void BatchProgress::endLiveLine() {
  if (liveLength_ == 0) return;
  // Back to the start of the line, blanked, so the message takes its place.
  std::string blank = "\r";
  blank.append(liveLength_, ' ');
  blank.push_back('\r');
  stream_.write(blank);
  liveLength_ = 0;
}

}  // namespace karven
