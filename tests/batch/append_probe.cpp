// A run that appends a long generated survey to an existing GeoPackage
// through the GIS module as karven-convert's run would: signals held while it
// writes and looked at every line, a stop unwinding its outputs. The tests
// end it part-way, by a signal or a file size limit.
//   append_probe ARCHIVE CRS LINES READINGS
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gis/gis_loader.h"
#include "outputs/appending_sink.h"
#include "outputs/survey_tracking.h"
#include "platform/signals.h"
#include "platform/stop.h"

namespace {

void say(std::string_view text) {
  const std::string line = std::string(text) + "\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) return;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace karven;
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc != 5) return 64;
  const std::string path = argv[1];
  const int lines = std::atoi(argv[3]);
  const int readings = std::atoi(argv[4]);
  int status = kExitStopped;
  try {
    GisLoader gis;
    const platform::EndingSignalsHeld held;
    std::string reason;
    const std::unique_ptr<Crs> crs = gis.library().crs(argv[2], reason);
    if (!crs) stopRun(reason);
    auto appending = std::make_unique<AppendingSink>();
    if (!appending->open(path, reason)) stopRun(path + ": " + reason);
    appending->attach(gis.library().appendingSink(appending->workingPath(), path, crs.get(), say));
    SurveyTracking output(std::move(appending));
    output.fileStarted("LONG.KUV");
    std::vector<SurveyPoint> points(static_cast<std::size_t>(readings));
    for (int i = 0; i < lines; ++i) {
      platform::stopIfSignalled();
      for (int j = 0; j < readings; ++j) {
        points[static_cast<std::size_t>(j)] = {j + 1, 57000.5f, 10.0 * i, 2.0 * j, 300000.0 + 10.0 * i, 6000000.0 + 2.0 * j};
      }
      output.takeLine(10.0f * static_cast<float>(i), points);
      if ((i + 1) % 100 == 0) say("line " + std::to_string(i + 1));
    }
    output.fileEnded();
    SurveyRecord record;
    record.file = "LONG.KUV";
    record.lines = lines;
    record.readings = record.points = static_cast<std::int64_t>(lines) * readings;
    output.surveyEnded(record);
    output.finish();
    status = kExitNormal;
  } catch (const std::exception& failure) {
    say(failure.what());
  }
  platform::endIfSignalled();
  return status;
}
