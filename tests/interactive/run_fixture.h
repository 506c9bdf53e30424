#pragma once
// An interactive run's records beside a scratch directory, with the terminal
// selected and the parameter screen loaded, and the bytes written to the
// terminal recorded. Checks of typed names run in the scratch directory
// (inScratch), since the run opens names relative to where it runs.
#include <functional>
#include <string>

#include "interactive/karven_run.h"
#include "screen/screen_loader.h"
#include "screen/terminal.h"
#include "tests/support/in_directory.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven::test_support {

// A complete header block; the base level record only when given.
inline std::string surveyHeader(const char* baseLevel = "   56012.4", const char* location = "MOUNT HILL") {
  std::string h = "# RECOVERY   : BASE REMOVED\r\n# BASE-FILE  : BASE0412.DAT\r\n";
  if (baseLevel) h += std::string("# BASE LEVEL : ") + baseLevel + "\r\n";
  h += "# ACQUISITION: PROTON MAG\r\n# LOGFILE    : HILL1.LOG\r\n# OPERATOR   : J. MORRISON\r\n"
       "# DATE       : 14-MAR-1991\r\n# LOCATION   : " + std::string(location) + "\r\n"
       "# FLIGHT     : HILL-1\r\n# OBJECTIVE  : SKARN\r\n# ACQ MODE   : WALKING\r\n"
       "# SAMP INT   :     5.00    0.00   50.00\r\n# SUR MODE   : LINES\r\n# ID         : MH91A\r\n"
       "# GRID REF.  :   412350.0  123400.0      30.0\r\n";
  return h;
}

class AppFixture {
 public:
  AppFixture() : run(console) {
    bool refused = false;
    SCSET(run.screen, TerminalType::VT100, refused);
    std::int32_t count = 0;
    SCHOSF(run.screen, kParameterScreen, std::string(KARVEN_SOURCE_DIR) + "/KUV/KARVEN.SCN", count);
    console.takeOutput();
  }

  void inScratch(const std::function<void()>& body) const { inDirectory(dir.path(), body); }

  ScratchDir dir;
  RecordingConsole console;
  KarvenRun run;
};

}  // namespace karven::test_support
