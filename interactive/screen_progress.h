#pragma once
// The conversion as the operator watches it on the parameter screen: the
// status message beside the error line, the header and line fields, a
// one-second " End of File " after each file, and the closing message.
#include "convert/conversion_observer.h"
#include "interactive/karven_run.h"

namespace karven {

class ScreenProgress : public ConversionObserver {
 public:
  explicit ScreenProgress(KarvenRun& run) : run_(run) {}
  void progressReset() override;
  void starting(const FileName& currentInput) override;
  void headerRead(const SurveyHeader& header) override;
  void lineRead(const LineBuffer& buffer, std::int32_t lineCount) override;
  void gridRefused(const FileName& currentInput) override;
  void endOfFile() override;
  void finished(ConversionOutcome outcome) override;

 private:
  KarvenRun& run_;
};

}  // namespace karven
