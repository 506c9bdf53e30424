#pragma once
// The batch command's progress and messages on standard error. On a terminal
// one line per file is redrawn in place as lines are converted; otherwise
// each file gets one line when it is done. It is also the console that the
// survey data reader writes its one message to.
#include <chrono>
#include <cstdint>
#include <string>

#include "batch/stream.h"
#include "convert/conversion_observer.h"
#include "convert/run_state.h"
#include "platform/console.h"

namespace karven {

inline constexpr std::string_view kBatchProgram = "karven-convert";

class BatchProgress final : public ConversionObserver, public Console {
 public:
  BatchProgress(BatchStream& stream, const RunState& state) : stream_(stream), state_(state) {}

  void starting(const FileName& currentInput) override;
  void headerRead(const SurveyHeader& header) override;
  void lineRead(const LineBuffer& buffer, std::int32_t lineCount) override;
  void lineConverted(std::int32_t pointCount) override;
  void gridRefused(const FileName& currentInput) override;
  void endOfFile() override;
  void finished(ConversionOutcome outcome) override;

  void putByte(std::uint8_t byte) override;
  std::uint8_t getKey() override;
  std::string readLine() override;
  void writeLine(std::string_view text) override;

  // A message line of its own, after any progress line being redrawn.
  void message(std::string_view text);
  // "karven-convert: " and the text.
  void diagnostic(std::string_view text);

  std::int64_t pointsWritten() const { return totalPoints_; }

 private:
  std::string fileFigures() const;
  void redraw(bool force);
  void endLiveLine();

  BatchStream& stream_;
  const RunState& state_;
  std::string fileName_;
  std::int32_t fileLines_ = 0;
  std::int64_t filePoints_ = 0;
  std::int64_t totalPoints_ = 0;
  bool headerFailed_ = false;
  bool refused_ = false;
  std::size_t liveLength_ = 0;  // characters of the line being redrawn, 0 when none
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace karven
