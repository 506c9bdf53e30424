// The check of an input: the lengths of listed names the form's run refuses and the batch tool takes whole.
#include "convert/input_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/fixture_directory.h"

namespace karven {
namespace {

using test_support::inConvertFixtures;
using test_support::ScratchDir;

struct Checked {
  InputCheck check;
  std::vector<std::string> visited;
};

Checked checkList(const std::string& list, InputRules rules) {
  Checked checked;
  SurveyHeader header;
  checked.check =
      checkInputFile(list, header, rules, [&](const SurveyVisit& v) { checked.visited.emplace_back(v.name); });
  return checked;
}

TEST(InputCheck, ListedNamesPastTheFormsFiftyCharactersAreTakenWholeOnlyWhenAsked) {
  ScratchDir dir;
  dir.copyFromSource("tests/convert/fixtures/TWOLINE.KUV", "TWOLINE.KUV");
  // 51 characters; then one whose name runs on past the 80 columns the form reads.
  const std::string longer = std::string(39, 'D') + "/TWOLINE.KUV";
  const std::string pastEighty = std::string(88, 'E') + "/TWOLINE.KUV";
  dir.copyFromSource("tests/convert/fixtures/TWOLINE.KUV", longer);
  dir.copyFromSource("tests/convert/fixtures/TWOLINE.KUV", pastEighty);
  dir.write("LONG.LST", "TWOLINE.KUV\r\n" + longer + "\r\n" + pastEighty + "   \r\n");
  dir.write("CUT.LST", pastEighty + "\r\n");
  const struct {
    const char* list;
    InputRules rules;
    InputVerdict verdict;
    std::string about;
    std::vector<std::string> visited;
  } cases[] = {
      {"LONG.LST", {}, InputVerdict::listedNameTooLong, longer, {"TWOLINE.KUV"}},
      {"LONG.LST", {.wholeListedNames = true}, InputVerdict::accepted, "", {"TWOLINE.KUV", longer, pastEighty}},
      {"CUT.LST", {}, InputVerdict::listedNameTooLong, pastEighty.substr(0, 80), {}},
      {"CUT.LST", {.refuseGridded = true, .wholeListedNames = true}, InputVerdict::accepted, "", {pastEighty}},
  };
  test_support::inDirectory(dir.path(), [&] {
    for (const auto& c : cases) {
      const Checked got = checkList(c.list, c.rules);
      EXPECT_EQ(got.check.verdict, c.verdict) << c.list << " " << c.rules.wholeListedNames;
      EXPECT_EQ(got.check.about, c.about) << c.list << " " << c.rules.wholeListedNames;
      EXPECT_EQ(got.visited, c.visited) << c.list << " " << c.rules.wholeListedNames;
    }
  });
}

}  // namespace
}  // namespace karven
