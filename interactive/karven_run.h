#pragma once
// Everything the interactive run owns for its whole length: the run's
// records, the shared survey records, the file connections and the screen
// library with its console.
#include <memory>

#include "convert/run_parameters.h"
#include "convert/run_state.h"
#include "platform/console.h"
#include "records/record_file.h"
#include "screen/screen_library.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

inline constexpr std::int32_t kParameterScreen = 1;
inline constexpr const char* kScreenDefinitionFile = "C:\\KUV\\KARVEN.SCN";

struct KarvenRun {
  explicit KarvenRun(Console& c) : console(c), buffer(std::make_unique<LineBuffer>()), screen(c) {}
  Console& console;
  RunParameters parameters;
  RunState state;
  SurveyHeader header;
  std::unique_ptr<LineBuffer> buffer;
  RecordFile input;   // a file named in a list, while the form checks it
  RecordFile output;  // the output file, while the form creates it
  RecordFile check;   // the form's own check of an input name
  ScreenLibrary screen;
};

}  // namespace karven
