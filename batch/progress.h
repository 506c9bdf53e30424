#pragma once
// The batch tool's progress and messages on standard error. On a terminal
// one line per file is redrawn in place as lines are converted; otherwise
// each file gets one line when it is done. A reader's message gets a line
// of its own, and so does where and why the readers stopped.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "batch/stream.h"
#include "convert/conversion_observer.h"

namespace karven {

inline constexpr std::string_view kBatchProgram = "karven-convert";
inline constexpr std::string_view kGriddedRefused = "gridded survey file, not converted";

class BatchProgress final : public ConversionObserver {
 public:
  explicit BatchProgress(BatchStream& stream) : stream_(stream) {}

  void starting(const FileStart& file) override;
  void lineRead(const LineFigures& figures) override;
  void lineConverted(std::int32_t pointCount) override;
  void gridRefused(std::string_view name) override;
  void lineCutOff(const ReaderFault& fault) override;
  void readerRefused(const ReaderFault& fault) override;
  void endOfFile() override;
  void finished(ConversionOutcome outcome) override;

  void readerMessage(std::string_view text) override;

  // Text as it stands, after any progress line being redrawn.
  void write(std::string_view text);
  // A message line of its own, after any progress line being redrawn; a
  // control byte in it (from a list file, say) is written as \xHH.
  void message(std::string_view text);
  // "karven-convert: " and the text.
  void diagnostic(std::string_view text);

  // Each file's line also says how many readings its lines held: where not
  // every reading becomes a point, and where every one does.
  void showReadings() { showReadings_ = true; }

  // The run goes on past faults: it ends with a summary of the files
  // converted, with faults, and the inputs skipped before it began (each
  // "NAME: reason").
  void summarise(std::vector<std::string> skipped) {
    summarise_ = true;
    skipped_ = std::move(skipped);
  }

  // What came of a survey file: told once it is done, converted whole, up to
  // a line cut off, or left at a fault.
  struct FileDone {
    std::size_t index = 0;  // its place among the files started, 0 first
    std::int32_t lines = 0;
    std::int64_t readings = 0;
    std::int64_t points = 0;
    std::string fault;  // empty when converted whole
  };
  void onFileDone(std::function<void(const FileDone&)> told) { fileDone_ = std::move(told); }

  void fileLeft() override;

  // More for a file's line once it is done, by its place among the files
  // started: the operation that moved its points.
  void onFileLine(std::function<std::string(std::size_t index)> more) { fileMore_ = std::move(more); }

  std::int64_t pointsWritten() const { return totalPoints_; }
  // Lines not converted because their file ends inside them.
  std::int32_t linesCutOff() const { return linesCutOff_; }

 private:
  std::string fileFigures() const;
  void writeSummary();
  void redraw(bool force);
  void endLiveLine();

  BatchStream& stream_;
  std::string fileName_;
  std::int32_t fileLines_ = 0;
  std::int32_t fileLinesWithPoints_ = 0;
  std::int64_t filePoints_ = 0;
  std::int64_t fileReadings_ = 0;
  bool showReadings_ = false;
  bool summarise_ = false;
  bool fileFaulted_ = false;
  std::int32_t filesConverted_ = 0;
  std::vector<std::string> faults_;  // one a file, in order
  std::vector<std::string> skipped_;
  std::function<void(const FileDone&)> fileDone_;
  std::function<std::string(std::size_t)> fileMore_;
  std::size_t filesStarted_ = 0;
  std::string fileFault_;  // the current file's, as said
  std::int64_t totalPoints_ = 0;
  std::int32_t linesCutOff_ = 0;
  bool refused_ = false;
  std::size_t liveLength_ = 0;  // characters of the line being redrawn, 0 when none
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace karven
