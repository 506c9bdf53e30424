#pragma once
// An interactive run's records in a scratch directory that is the working
// directory for the test, with the terminal selected and the parameter
// screen loaded, and the bytes written to the terminal recorded.
#include <unistd.h>

#include <string>

#include "interactive/karven_run.h"
#include "screen/screen_loader.h"
#include "screen/terminal.h"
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
    oldDir_ = ::get_current_dir_name();
    if (::chdir(dir.path().c_str()) != 0) throw std::runtime_error("chdir failed");
    bool refused = false;
    SCSET(run.screen, 1, refused);
    std::int32_t count = 0;
    SCHOSF(run.screen, kParameterScreen, std::string(KARVEN_SOURCE_DIR) + "/KUV/KARVEN.SCN", count);
    console.takeOutput();
  }
  ~AppFixture() {
    if (::chdir(oldDir_) != 0) {
    }
    std::free(oldDir_);
  }

  ScratchDir dir;
  RecordingConsole console;
  KarvenRun run;

 private:
  char* oldDir_ = nullptr;
};

}  // namespace karven::test_support
