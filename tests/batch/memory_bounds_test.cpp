// The picture and the grid at sizes the machine cannot hold, here made so by
// an address space limit (ulimit -v): the run is refused before anything is
// created, in one line saying what it would take and what is to be had;
// --plan says the same of it, and a size that fits runs under the same limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::copyDemo;
using test_support::entriesOf;
using test_support::linesOf;
using test_support::ScratchDir;

// Some 4 GB of address space, as `ulimit -v 4000000` gives.
constexpr const char* kLimitedRun = "ulimit -v 4000000; exec \"$0\" \"$@\"";

test_support::ProgramResult runLimited(const ScratchDir& dir, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"sh", "-c", kLimitedRun, test_support::builtProgram("karven-convert"),
                                   "--sheet", "0,1000,0,1000", "--output", "OUT",
                                   // Each thread takes address space of its own: as many whatever the machine.
                                   "-j", "4"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("RIDGE");
  return test_support::client(dir, args);
}

TEST(MemoryBounds, ASizeThatCannotFitIsRefusedBeforeAnythingIsCreated) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address space limit does not work beside the sanitizer's shadow memory";
#endif
  struct Case {
    std::vector<std::string> options;
    std::string refusal;  // how the one line starts, after "karven-convert: "; empty: the run goes
    std::string advice;   // and how it ends
  };
  const Case cases[] = {
      {{"--picture", "P", "--picture-size", "20000x20000"}, "the picture (20000 by 20000 pixels) would take about ",
       "(ulimit -v): give a smaller --picture-size"},
      {{"--grid", "G", "--cell", "0.07"}, "the grid (17498 by 17498 cells) would take about ",
       "(ulimit -v): give a larger --cell"},
      {{"--picture", "P", "--picture-size", "20000x20000", "--grid", "G", "--cell", "0.07"},
       "the picture and the grid (20000 by 20000 pixels, 17498 by 17498 cells) would take about ",
       "(ulimit -v): give a smaller --picture-size or a larger --cell"},
      {{"--picture", "P", "--grid", "G", "--cell", "1"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1] + " " + c.options.back());
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    const std::vector<std::string> before = entriesOf(dir.path());
    const auto r = runLimited(dir, c.options);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      EXPECT_TRUE(dir.exists("P.png") && dir.exists("G.tif"));
      continue;
    }
    EXPECT_EQ(r.exitStatus, 2) << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("karven-convert: " + c.refusal)) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(c.advice)) << lines[0];
    EXPECT_EQ(entriesOf(dir.path()), before) << "a refused run left something";
    // The dry run says the same, and goes on.
    std::vector<std::string> plan = c.options;
    plan.insert(plan.begin(), "--plan");
    const auto p = runLimited(dir, plan);
    EXPECT_EQ(p.exitStatus, 0) << p.err;
    const std::vector<std::string> planned = linesOf(p.out);
    ASSERT_FALSE(planned.empty());
    EXPECT_TRUE(planned.back().starts_with("memory: about ")) << planned.back();
    EXPECT_TRUE(planned.back().ends_with("; too much here: the run would refuse it")) << planned.back();
    EXPECT_EQ(entriesOf(dir.path()), before) << "the dry run left something";
  }
}

}  // namespace
}  // namespace karven
