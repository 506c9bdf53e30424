// ScreenProgress: the status message, header and paced line fields, end-of-file pause and closing message.
#include "interactive/screen_progress.h"

#include <algorithm>
#include <string>

#include "convert/messages.h"
#include "interactive/karven_run.h"
#include "interactive/progress_display.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "platform/signals.h"
#include "screen/field_editing.h"
#include "screen/field_values.h"
#include "screen/screen_display.h"

namespace karven {
namespace {

constexpr std::string_view kEndOfFileMessage = " End of File ";
constexpr std::int32_t kStatusMessage = 1;
constexpr std::int32_t kStatusRow = 24;
constexpr std::int32_t kStatusColumn = 45;
// Long enough to read the error line's message before the run goes on.
constexpr std::int32_t kReadingTime = 200;
// The longest the figures of a line read wait to be sent: about a frame.
constexpr std::chrono::milliseconds kLineShownWithin{20};

// Stopped and continued, the terminal may show anything: the whole screen
// again, with what it holds now.
void redrawIfContinued(ScreenLibrary& screen) {
  if (platform::takeContinued()) SCDSCN(screen, kParameterScreen);
}

}  // namespace

// What is drawn is on the screen for the whole pause.
void ScreenProgress::pause(std::int32_t hundredths) {
  screen_.console.flush();
  SLEEP(hundredths);
}

void ScreenProgress::progressReset(const LineFigures& figures) { WRPROC(screen_, figures); }

void ScreenProgress::starting(const FileStart& file) {
  // The text up to its last non-blank and one blank, never more than 30.
  const std::string_view text = file.statusText.view();
  const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(LLEN(text)) + 1, text.size());
  SCUMSG(screen_, kStatusMessage, text.substr(0, shown), kStatusRow, kStatusColumn, true, true);
}

void ScreenProgress::headerRead(const SurveyHeader& header, HeaderStatus) { WRSCHD(screen_, header); }

void ScreenProgress::lineRead(const LineFigures& figures) {
  // The conversion does not wait on anything, so Ctrl-C is looked for here.
  platform::stopIfInterrupted();
  redrawIfContinued(screen_);
  WRLINE(screen_, figures);
  const auto now = std::chrono::steady_clock::now();
  if (now - lineSent_ >= kLineShownWithin) {
    screen_.console.flush();
    lineSent_ = now;
  }
}

void ScreenProgress::gridRefused(std::string_view name) {
  SCEROR(screen_, "Gridded survey not converted - " + std::string(name));
}

void ScreenProgress::lineCutOff(const ReaderFault& fault) {
  ++linesCutOff_;
  faults_.push_back(describeReaderFault(fault));
  // The file is done: its status message goes, so the message stands alone on the line.
  SCRMSG(screen_, kStatusMessage);
  SCEROR(screen_, "Incomplete last line not converted - " + std::string(fault.name));
  pause(kReadingTime);
}

void ScreenProgress::readerRefused(const ReaderFault& fault) { faults_.push_back(describeReaderFault(fault)); }

void ScreenProgress::endOfFile() {
  SCRMSG(screen_, kStatusMessage);
  SCUMSG(screen_, kStatusMessage, kEndOfFileMessage, kStatusRow, kStatusColumn, false, true);
  pause(100);
  redrawIfContinued(screen_);
  SCRMSG(screen_, kStatusMessage);
}

void ScreenProgress::finished(ConversionOutcome outcome) {
  // A file's message may still be there; the closing message stands alone.
  SCEMSG(screen_);
  switch (outcome) {
    case ConversionOutcome::normalEnd:
      SCEROR(screen_, kNormalEndMessage);
      break;
    case ConversionOutcome::readerError:
      SCEROR(screen_, kAbnormalEndMessage);
      break;
    case ConversionOutcome::outputNotOpened:
      SCEROR(screen_, kOutputNotOpenedMessage);
      break;
  }
  SCRMSG(screen_, kStatusMessage);
}

void ScreenProgress::readerMessage(std::string_view text) { console_.readerMessage(text); }

}  // namespace karven
