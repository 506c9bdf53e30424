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
  fileName_ = withControlBytesEscaped(file.name.trimmed());
  fileLines_ = 0;
  filePoints_ = 0;
  headerFailed_ = false;
  refused_ = false;
  redraw(true);
}

void BatchProgress::headerRead(const SurveyHeader&, HeaderStatus status) { headerFailed_ = status.error; }

void BatchProgress::lineRead(const LineFigures&) { ++fileLines_; }

void BatchProgress::lineConverted(std::int32_t pointCount) {
  filePoints_ += pointCount;
  totalPoints_ += pointCount;
  redraw(false);
}

void BatchProgress::gridRefused(const FileName&) {
  refused_ = true;
  diagnostic(fileName_ + ": " + std::string(kGriddedRefused));
}

void BatchProgress::endOfFile() {
  if (refused_) return;
  message(fileName_ + ": " + fileFigures());
}

void BatchProgress::finished(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::normalEnd:
      message(kNormalEndMessage);
      return;
    case ConversionOutcome::readerError:
      if (headerFailed_) {
        diagnostic(fileName_ + ": invalid survey header");
      } else {
        diagnostic(fileName_ + ": invalid survey data after line " + std::to_string(fileLines_) +
                   " of the file (" + fileFigures() + " kept)");
      }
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

std::string BatchProgress::fileFigures() const {
  return std::to_string(fileLines_) + (fileLines_ == 1 ? " line, " : " lines, ") + std::to_string(filePoints_) +
         (filePoints_ == 1 ? " point" : " points");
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
