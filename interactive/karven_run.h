#pragma once
// Everything the interactive run owns for its whole length: the run's
// records, the shared survey records, the output file the form created and
// the screen library with its console.
#include <cstdint>
#include <memory>

#include "interactive/run_parameters.h"
#include "interactive/run_state.h"
#include "platform/console.h"
#include "records/record_file.h"
#include "screen/screen_library.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

inline constexpr std::int32_t kParameterScreen = 1;
inline constexpr const char* kScreenDefinitionFile = "C:\\KUV\\KARVEN.SCN";

struct KarvenRun {
  explicit KarvenRun(Console& c)
      : console(c), buffer(std::make_unique<LineBuffer>()), output(std::make_unique<RecordFile>()), screen(c) {}
  Console& console;
  RunParameters parameters;
  RunState state;
  SurveyHeader header;
  std::unique_ptr<LineBuffer> buffer;
  // The file the form created for the output name accepted last, kept open
  // for the conversion to write into.
  std::unique_ptr<RecordFile> output;
  ScreenLibrary screen;
};

}  // namespace karven
