#include "interactive/screen_progress.h"

#include "convert/input_conversion.h"
#include "interactive/progress_display.h"
#include "platform/clock.h"
#include "screen/field_values.h"

namespace karven {
namespace {

constexpr std::int32_t kStatusMessage = 1;
constexpr std::int32_t kStatusRow = 24;
constexpr std::int32_t kStatusColumn = 45;

}  // namespace

void ScreenProgress::progressReset() { WRPROC(run_); }

void ScreenProgress::starting(const FileName& currentInput) {
  run_.state.statusText = processingStatus(currentInput);
  // The text up to its last non-blank and one blank, never more than 30.
  const std::string_view text = run_.state.statusText.view();
  const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(LLEN(text)) + 1, text.size());
  SCUMSG(run_.screen, kStatusMessage, text.substr(0, shown), kStatusRow, kStatusColumn, true, true);
}

void ScreenProgress::headerRead(const SurveyHeader&) { WRSCHD(run_); }

void ScreenProgress::lineRead(const LineBuffer&, std::int32_t) { WRLINE(run_); }

void ScreenProgress::gridRefused(const FileName& currentInput) {
  SCEROR(run_.screen, "Gridded survey not converted - " + std::string(currentInput.trimmed()));
}

void ScreenProgress::endOfFile() {
  SCRMSG(run_.screen, kStatusMessage);
  SCUMSG(run_.screen, kStatusMessage, kEndOfFileMessage, kStatusRow, kStatusColumn, false, true);
  SLEEP(100);
  SCRMSG(run_.screen, kStatusMessage);
}

void ScreenProgress::finished(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::normalEnd:
      SCEROR(run_.screen, kNormalEndMessage);
      break;
    case ConversionOutcome::readerError:
      SCEROR(run_.screen, kAbnormalEndMessage);
      break;
    case ConversionOutcome::outputNotOpened:
      SCEROR(run_.screen, kOutputNotOpenedMessage);
      break;
  }
  SCRMSG(run_.screen, kStatusMessage);
}

}  // namespace karven
