#pragma once
// The conversion as the operator watches it on the parameter screen: the
// status message beside the error line, the header and line fields, a
// one-second " End of File " after each file, and the closing message. A
// reader's message is a console line. Where and why the readers stopped is
// kept for standard error, which is written once the terminal is given back.
#include <chrono>
#include <string>
#include <vector>

#include "convert/conversion_observer.h"
#include "platform/console.h"
#include "screen/screen_library.h"

namespace karven {

class ScreenProgress final : public ConversionObserver {
 public:
  ScreenProgress(ScreenLibrary& screen, Console& console) : screen_(screen), console_(console) {}
  void progressReset(const LineFigures& figures) override;
  void starting(const FileStart& file) override;
  void headerRead(const SurveyHeader& header, HeaderStatus status) override;
  void lineRead(const LineFigures& figures) override;
  void gridRefused(std::string_view name) override;
  void lineCutOff(const ReaderFault& fault) override;
  void readerRefused(const ReaderFault& fault) override;
  void endOfFile() override;
  void finished(ConversionOutcome outcome) override;
  void readerMessage(std::string_view text) override;

  // Lines not converted because their file ends inside them.
  std::int32_t linesCutOff() const { return linesCutOff_; }
  // Each reader fault's sentence, in order.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  // Flushes the screen first.
  void pause(std::int32_t hundredths);

  ScreenLibrary& screen_;
  ConsoleMessages console_;
  // When the screen was last sent for a line read: a survey of long lines
  // fills the console's buffer slowly, and its lines must still show.
  std::chrono::steady_clock::time_point lineSent_ = std::chrono::steady_clock::now();
  std::int32_t linesCutOff_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace karven
