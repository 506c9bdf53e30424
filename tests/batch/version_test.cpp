// karven-convert --version names the PROJ, GDAL and cairo its modules load,
// as the libraries' own tools report the installed ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::linesOf;
using test_support::ScratchDir;

// The first word of a client's first line that starts with a digit.
std::string versionIn(const std::string& text) {
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == ',' || c == '\n') {
      if (!word.empty() && word[0] >= '0' && word[0] <= '9') return word;
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return word;
}

TEST(Version, NamesTheProgramAndTheLibrariesItsModulesLoad) {
  const ScratchDir dir;
  const auto run = convert(dir, {"--version"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0], "karven-convert " KARVEN_VERSION);
  const std::string proj = versionIn(client(dir, {"proj"}).err + client(dir, {"proj"}).out);
  const std::string gdal = versionIn(client(dir, {"gdal-config", "--version"}).out + "\n");
  const std::string cairo = versionIn(client(dir, {"pkg-config", "--modversion", "cairo"}).out);
  ASSERT_FALSE(proj.empty() || gdal.empty() || cairo.empty());
  EXPECT_EQ(lines[1], "PROJ " + proj + ", GDAL " + gdal + " (karven-convert-gis.so)");
  EXPECT_EQ(lines[2], "cairo " + cairo + " (karven-convert-picture.so)");
}

}  // namespace
}  // namespace karven
