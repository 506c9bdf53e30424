#pragma once
// Everything the interactive run owns for its whole length: the run's
// records, the shared survey records, the definition files found, the output
// file the form created, and the screen library with its console.
#include <cstdint>
#include <memory>
#include <optional>

#include "interactive/definition_files.h"
#include "interactive/run_parameters.h"
#include "interactive/run_state.h"
#include "platform/console.h"
#include "platform/created_file.h"
#include "screen/screen_library.h"
#include "survey/line_buffer.h"
#include "survey/rdmon.h"
#include "survey/survey_header.h"

namespace karven {

inline constexpr std::int32_t kParameterScreen = 1;
inline constexpr const char* kScreenDefinitionFile = "C:\\KUV\\KARVEN.SCN";

struct KarvenRun {
  explicit KarvenRun(Console& c) : console(c), buffer(std::make_unique<LineBuffer>()), screen(c) {}
  Console& console;
  bool consoleUsed = false;  // the prompt has begun: the terminal shows the run
  RunParameters parameters;
  RunState state;
  SurveyHeader header;
  std::unique_ptr<LineBuffer> buffer;
  DefinitionFiles definitions{kScreenDefinitionFile, kMonitorDefinitionFile};
  // The file the form created empty for the output name accepted last, until
  // the conversion takes it; removed, still empty, when it is not used.
  std::optional<platform::CreatedFile> createdOutput;
  ScreenLibrary screen;
};

// Takes back the file the form created for the output: removed if it is
// still that file and still empty, and forgotten.
inline void discardCreatedOutput(KarvenRun& run) {
  if (run.createdOutput) run.createdOutput->removeIfUnwritten();
  run.createdOutput.reset();
}

}  // namespace karven
