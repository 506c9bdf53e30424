// The batch run with a terminal on standard error, which a run through pipes
// cannot show; its runs through pipes are whole-run cases in tests/e2e/cases.
#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/convert/fixture_directory.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::inConvertFixtures;
using test_support::ScratchDir;
using test_support::visible;

class StringStream final : public BatchStream {
 public:
  explicit StringStream(bool terminal = false) : terminal_(terminal) {}
  void write(std::string_view more) override { text.append(more); }
  bool isTerminal() const override { return terminal_; }
  std::string text;

 private:
  bool terminal_;
};

struct BatchRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs where the fixtures are (inConvertFixtures), so that they and the names
// listed in them are found; the output goes to the scratch directory.
BatchRun runBatch(const ScratchDir& dir, std::vector<std::string> inputs, bool terminal = false) {
  const std::string output = dir.file("OUT");
  std::vector<std::string_view> args = {"--sheet", "-10,120,0,80", "--output", output};
  for (const std::string& input : inputs) args.push_back(input);
  StringStream out;
  StringStream err(terminal);
  BatchProgress progress(err);
  BatchRun r;
  r.status = runBatchConvert(args, out, progress);
  r.out = out.text;
  r.err = err.text;
  return r;
}

TEST(BatchConvert, OnATerminalEachFileIsFollowedInPlace) {
  inConvertFixtures([&] {
    ScratchDir dir;
    const BatchRun r = runBatch(dir, {"fixtures/SECOND.KUV"}, true);
    EXPECT_EQ(r.status, 0);
    const std::string live = "\rProcessing fixtures/SECOND.KUV: 0 lines, 0 points";
    // Drawn when the file starts, then blanked and replaced by the file's line.
    const std::string blank = "\r" + std::string(live.size() - 1, ' ') + "\r";
    EXPECT_EQ(visible(r.err), visible(live + blank +
                                      "fixtures/SECOND.KUV: 1 line, 3 points\n"
                                      "Program Terminated - Normal end to DORVALE\n"));
  });
}

}  // namespace
}  // namespace karven
