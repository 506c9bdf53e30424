// Every name of an output's set (a shapefile's .dbf, a picture's world
// file, a CSV's .prj) is claimed before anything is converted, as the main
// name is: one that exists under any letter case refuses the run, naming
// it, and nothing is created; --plan says so beforehand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/letter_case.h"
#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::entriesOf;
using test_support::ScratchDir;

struct CompanionCase {
  std::vector<std::string> outputs;  // the options naming the run's outputs
  std::vector<std::string> companions;  // as the writer names them
  bool withCrs = true;                  // --datum and --zone given
};

const std::vector<CompanionCase> kCases = {
    {{"--format", "ESRI Shapefile", "--output", "O"}, {"O.shx", "O.dbf", "O.prj", "O.cpg", "O.qix"}},
    {{"--format", "GML", "--output", "O"}, {"O.xsd"}},
    {{"--format", "MapInfo File", "--output", "O"}, {"O.dat", "O.id", "O.map", "O.ind"}},
    {{"--format", "csv", "--output", "O"}, {"O.csvt", "O.prj", "O.surveys.csv"}},
    // Without a CRS the .prj is not written, but someone else's would be read with the CSV.
    {{"--format", "csv", "--output", "O"}, {"O.prj"}, false},
    {{"--output", "O", "--picture", "P.png"}, {"P.pgw", "P.png.aux.xml"}},
    {{"--output", "O", "--grid", "G.tif", "--cell", "20"}, {"G.tif.aux.xml"}},
};

std::string upper(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
  return name;
}

TEST(CompanionClaim, ACompanionThatExistsUnderAnyLetterCaseRefusesTheRunBeforeAnythingIsCreated) {
  for (const CompanionCase& c : kCases) {
    for (const std::string& companion : c.companions) {
      for (const std::string& existing : {companion, upper(companion)}) {
        SCOPED_TRACE(c.outputs[1] + " " + existing);
        ScratchDir dir;
        test_support::copyDemo(dir, "RIDGE.KUV");
        dir.write(existing, "someone else's");
        std::vector<std::string> args = {"--sheet", "0,1000,0,2000"};
        if (c.withCrs) args.insert(args.end(), {"--datum", "AGD66", "--zone", "55"});
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        args.push_back("RIDGE");
        // --plan says so first.
        std::vector<std::string> planned = args;
        planned.insert(planned.begin(), "--plan");
        const auto plan = test_support::convert(dir, planned);
        EXPECT_EQ(plan.exitStatus, 0) << plan.err;
        // The CSV's line lists its own files; one it would not write is said as the others' are.
        const bool csv = c.outputs[1] == "csv" && c.withCrs;
        EXPECT_NE(plan.out.find(companion + (csv ? "," : " beside it") + " exists already: the run would refuse it"),
                  std::string::npos)
            << plan.out;
        const auto r = test_support::convert(dir, args);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "karven-convert: " + companion +
                             ": File cannot be created: it exists already\nProgram Aborted - Abnormal end to DORVALE\n");
        EXPECT_EQ(dir.read(existing), "someone else's");
        std::vector<std::string> expected = {"RIDGE.KUV", existing};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entriesOf(dir.path()), expected);
      }
    }
  }
}

}  // namespace
}  // namespace karven
