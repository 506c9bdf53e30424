// The check of an input: the lengths of listed names the form's run refuses and the batch tool takes whole; a folder's files.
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

// A folder's file is opened by the host path its listing gave, whatever DOS
// form or padding the name would be read as, and is never taken for a list.
TEST(InputCheck, AFoldersFileByItsHostPath) {
  ScratchDir dir;
  const std::string odd = "odd\\name.kuv ";
  dir.copyFromSource("tests/convert/fixtures/TWOLINE.KUV", "in/" + odd);
  dir.copyFromSource("tests/convert/fixtures/LIST.LST", "in/LIST.LST");
  dir.copyFromSource("tests/e2e/cases/convert-damaged-first-record/files/DAMAGED.KUV", "in/DAMAGED.KUV");
  const std::string survey = dir.read("in/" + odd);
  dir.write("in/CUT.KUV", survey.substr(0, survey.find("# SAMP INT")));
  dir.write("in/EMPTY.KUV", "");
  dir.write("in/BLANK.KUV", "\r\n\r\n");
  dir.write("in/NOTES.TXT", "Lines 4 and 5 walked twice.\r\n");
  const struct {
    std::string path;
    InputVerdict verdict;
    std::vector<std::string> visited;
  } cases[] = {
      {"in/" + odd, InputVerdict::accepted, {"C:\\IN\\" + odd + " at in/" + odd}},
      {"in/LIST.LST", InputVerdict::notASurvey, {}},
      {"in/DAMAGED.KUV", InputVerdict::damagedFirstRecord, {}},
      // Cut inside its header, as when named: accepted, with nothing to convert.
      {"in/CUT.KUV", InputVerdict::accepted, {"C:\\IN\\CUT.KUV at in/CUT.KUV (header only)"}},
      {"in/EMPTY.KUV", InputVerdict::notASurvey, {}},
      {"in/BLANK.KUV", InputVerdict::notASurvey, {}},
      {"in/NOTES.TXT", InputVerdict::notASurvey, {}},
      {"in/GONE.KUV", InputVerdict::doesNotExist, {}},
  };
  test_support::inDirectory(dir.path(), [&] {
    for (const auto& c : cases) {
      const std::string name = "C:\\IN\\" + c.path.substr(3);
      std::vector<std::string> visited;
      SurveyHeader header;
      const InputCheck check = checkFolderFile(name, c.path, header, {}, [&](const SurveyVisit& v) {
        visited.push_back(std::string(v.name) + " at " + std::string(v.path) + (v.headerOnly ? " (header only)" : ""));
      });
      EXPECT_EQ(check.verdict, c.verdict) << c.path;
      EXPECT_EQ(visited, c.visited) << c.path;
    }
    SurveyHeader header;
    EXPECT_EQ(checkInputFile("in/" + odd, header, {}).verdict, InputVerdict::doesNotExist)
        << "by its name the backslash is a DOS folder's";
  });
}

}  // namespace
}  // namespace karven
