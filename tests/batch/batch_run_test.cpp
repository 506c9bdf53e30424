#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/convert/fixture_directory.h"
#include "tests/convert/fixture_records.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::inConvertFixtures;
using test_support::kSecond;
using test_support::kTwoLine;
using test_support::kTwoLineFirst;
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
  BatchRun r;
  r.status = runBatchConvert(args, out, err);
  r.out = out.text;
  r.err = err.text;
  return r;
}

TEST(BatchConvert, SurveyFilesAndListsInOrderOneLinePerFile) {
  inConvertFixtures([&] {
    ScratchDir dir;
    const BatchRun r = runBatch(dir, {"fixtures/TWOLINE", "fixtures/LIST.LST"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(visible(dir.read("OUT.XYZ")), visible(kTwoLine + kTwoLine + kSecond));
    EXPECT_EQ(r.err,
              "fixtures/TWOLINE.KUV: 2 lines, 12 points\n"
              "fixtures/TWOLINE.KUV: 2 lines, 12 points\n"
              "fixtures/SECOND.KUV: 1 line, 3 points\n"
              "Program Terminated - Normal end to DORVALE\n");
    EXPECT_EQ(r.out, "");
  });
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

TEST(BatchConvert, InputsAreCheckedBeforeAnythingIsWritten) {
  inConvertFixtures([&] {
    struct Case {
      std::vector<std::string> inputs;
      std::string messages;
    };
    const Case cases[] = {
        {{"fixtures/SECOND.KUV", "fixtures/NOSUCH"}, "karven-convert: fixtures/NOSUCH.KUV: File does not exist\n"},
        {{"fixtures/MISSING.LST"},
         "karven-convert: fixtures/NOSUCH.KUV: File does not exist (listed in fixtures/MISSING.LST)\n"},
        {{"fixtures/BADLIST.LST"}, "karven-convert: fixtures/BADLIST.LST: Invalid Input File - fixtures/BADHEAD.KUV\n"},
        // A survey file whose header is refused is taken for a list, as on the form.
        {{"fixtures/BADHEAD.KUV"},
         "karven-convert: # RECOVERY   : WALKER: File does not exist (listed in fixtures/BADHEAD.KUV)\n"},
        {{"fixtures/GRID.KUV"}, "karven-convert: fixtures/GRID.KUV: gridded survey file, not converted\n"},
        {{"fixtures/GRIDLIST.LST"}, "karven-convert: fixtures/GRID.KUV: gridded survey file, not converted\n"},
        // Every refused input is reported.
        {{"fixtures/NOSUCH.KUV", "fixtures/TWOLINE.KUV", "fixtures/GRID.KUV"},
         "karven-convert: fixtures/NOSUCH.KUV: File does not exist\n"
         "karven-convert: fixtures/GRID.KUV: gridded survey file, not converted\n"},
    };
    for (const Case& c : cases) {
      ScratchDir dir;
      const BatchRun r = runBatch(dir, c.inputs);
      EXPECT_EQ(r.status, 1) << c.inputs[0];
      EXPECT_EQ(r.err, c.messages + "Program Aborted - Abnormal end to DORVALE\n") << c.inputs[0];
      EXPECT_FALSE(dir.exists("OUT.XYZ")) << c.inputs[0];
    }
  });
}

TEST(BatchConvert, AnExistingOutputIsNeverTouched) {
  inConvertFixtures([&] {
    ScratchDir dir;
    dir.write("OUT.XYZ", "earlier results\r\n");
    const BatchRun r = runBatch(dir, {"fixtures/SECOND.KUV"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "karven-convert: " + dir.file("OUT.XYZ") +
                         ": File cannot be created\n"
                         "Program Aborted - Abnormal end to DORVALE\n");
    EXPECT_EQ(dir.read("OUT.XYZ"), "earlier results\r\n");
  });
}

TEST(BatchConvert, ReaderErrorKeepsTheRecordsBeforeIt) {
  inConvertFixtures([&] {
    ScratchDir dir;
    const BatchRun r = runBatch(dir, {"fixtures/BADDATA.KUV", "fixtures/SECOND.KUV"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(visible(dir.read("OUT.XYZ")), visible(kTwoLineFirst));
    EXPECT_EQ(r.err,
              "karven-convert: fixtures/BADDATA.KUV: invalid survey data after line 1 of the file (1 line, 5 points "
              "kept)\n"
              "Program Aborted - Abnormal end to DORVALE\n");
  });
}

TEST(BatchConvert, ReaderConsoleLineGoesToStandardError) {
  inConvertFixtures([&] {
    ScratchDir dir;
    const BatchRun r = runBatch(dir, {"fixtures/MEMEX.KUV"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(visible(dir.read("OUT.XYZ")), visible(kTwoLineFirst));
    EXPECT_EQ(r.err,
              "Memory Exceeded in RDDATA\n"
              "karven-convert: fixtures/MEMEX.KUV: invalid survey data after line 1 of the file (1 line, 5 points "
              "kept)\n"
              "Program Aborted - Abnormal end to DORVALE\n");
  });
}

TEST(BatchConvert, UsageHelpAndBoundaries) {
  StringStream out;
  StringStream err;
  const std::vector<std::string_view> help = {"--help"};
  EXPECT_EQ(runBatchConvert(help, out, err), 0);
  EXPECT_EQ(out.text.substr(0, 61), "Usage: karven-convert --sheet W,E,S,N --output NAME INPUT...\n");
  EXPECT_EQ(err.text, "");

  out.text.clear();
  const std::vector<std::string_view> none = {};
  EXPECT_EQ(runBatchConvert(none, out, err), 2);
  EXPECT_EQ(err.text.substr(0, 36), "karven-convert: --sheet is required\n");
  EXPECT_NE(err.text.find("Usage: karven-convert"), std::string::npos);
  EXPECT_EQ(out.text, "");

  err.text.clear();
  const std::vector<std::string_view> flat = {"--sheet", "0,500,300,300", "--output", "O", "A"};
  EXPECT_EQ(runBatchConvert(flat, out, err), 2);
  EXPECT_EQ(err.text, "[Error - Invalid Boundaries]\n");
}

}  // namespace
}  // namespace karven
