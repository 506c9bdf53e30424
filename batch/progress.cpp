#include "batch/progress.h"

#include "convert/input_conversion.h"
#include "platform/stop.h"

namespace karven {

namespace {

// Often enough to follow, seldom enough to cost nothing beside the conversion.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

void BatchProgress::starting(const FileName& currentInput) {
  fileName_ = std::string(currentInput.trimmed());
  fileLines_ = 0;
  filePoints_ = 0;
  headerFailed_ = false;
  refused_ = false;
  redraw(true);
}

void BatchProgress::headerRead(const SurveyHeader&) { headerFailed_ = state_.errorFlag; }

void BatchProgress::lineRead(const LineBuffer&, std::int32_t) { ++fileLines_; }

void BatchProgress::lineConverted(std::int32_t pointCount) {
  filePoints_ += pointCount;
  totalPoints_ += pointCount;
  redraw(false);
}

void BatchProgress::gridRefused(const FileName&) {
  refused_ = true;
  diagnostic(fileName_ + ": gridded survey file, not converted");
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

void BatchProgress::putByte(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  stream_.write({&c, 1});
}

std::uint8_t BatchProgress::getKey() { stopRun("the batch command reads no keys"); }

std::string BatchProgress::readLine() { stopRun("the batch command reads no console lines"); }

void BatchProgress::writeLine(std::string_view text) { message(text); }

void BatchProgress::message(std::string_view text) {
  endLiveLine();
  std::string line(text);
  line.push_back('\n');
  stream_.write(line);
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
