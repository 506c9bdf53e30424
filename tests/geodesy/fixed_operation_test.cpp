// --operation: one operation for the whole run, given as an EPSG code, a URN
// chain, a whole PROJ pipeline or the definition PROJ's choice prints; every
// form moves the demo survey alike to the bit, and as cct runs the same
// pipeline; what cannot run here or does not hold the survey is refused,
// named with what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/geodesy/gis_fixture.h"

namespace karven {
namespace {

using test_support::bboxText;
using test_support::client;
using test_support::crsOf;
using test_support::gisLibrary;
using test_support::moved;
using test_support::numbersOf;
using test_support::PlacedSurvey;
using test_support::positionsText;
using test_support::projinfoCandidates;
using test_support::ridgeSurvey;
using test_support::sameBits;

// Names only the two datum steps, AGD66 to GDA94 (4) and then GDA94 to GDA2020 (1). The map grid
// conversions at both ends are not in it: they are added from the source and target CRS, which is
// why one text can serve several zones.
const char* const kAgd66To2020 = "urn:ogc:def:coordinateOperation,coordinateOperation:EPSG::1460,coordinateOperation:EPSG::8048";

// PROJ's first candidate for the survey's area, as projinfo lists it.
test_support::ProjinfoCandidate projinfoFirst(const Crs& source, const std::string& from, const std::string& to,
                                             const PlacedSurvey& survey) {
  // projinfo gets the box the library itself derives from the survey's bounds, so both choose
  // among candidates for the same area.
  const std::optional<GeographicArea> area = gisLibrary().surveyArea(source, survey.bounds);
  EXPECT_TRUE(area);
  const auto candidates = projinfoCandidates(from, to, bboxText(area->west, area->south, area->east, area->north));
  // EXPECT rather than ASSERT, because googletest's fatal assertions need a function returning
  // void. An empty list is recorded as a failure, and the default candidate lets the caller go on
  // to its own comparisons.
  EXPECT_FALSE(candidates.empty());
  return candidates.empty() ? test_support::ProjinfoCandidate{} : candidates[0];
}

// cct's arguments for a pipeline, a word each, and so many decimals.
std::vector<std::string> cct(const std::string& decimals, const std::string& pipeline) {
  // The pipeline is split at white space, so "+step +proj=utm +zone=55" becomes three arguments. A
  // parameter value with a blank in it would be torn apart.
  std::vector<std::string> args = {"cct", "-d", decimals};
  std::istringstream words(pipeline);
  for (std::string word; words >> word;) args.push_back(word);
  return args;
}

// For each target, PROJ's own choice sets the expected points once. Every way of writing that
// operation is then run over the same survey and compared with them, and cct serves as a check
// from outside the library.
TEST(FixedOperation, EveryFormOfTheOperationMovesTheSurveyAlikeAndAsCctDoes) {
  GisLibrary& gis = gisLibrary();
  const PlacedSurvey survey = ridgeSurvey();
  struct Target {
    const char* crs;
    const char* operationName;
    std::vector<std::string> forms;  // besides the pipeline and the definitions, found below
  };
  // GDA2020 is reached here in two datum steps, so its ready-made form is a chain. GDA94 takes one
  // step, which can be given as a plain code or as a single URN.
  const Target targets[] = {
      {"EPSG:7855", "AGD66 to GDA94 (4) + GDA94 to GDA2020 (1)", {kAgd66To2020}},
      {"EPSG:28355", "AGD66 to GDA94 (4)", {"EPSG:1460", "urn:ogc:def:coordinateOperation:EPSG::1460"}},
  };
  const auto source = crsOf("EPSG:20255");
  ASSERT_TRUE(source);
  for (const Target& t : targets) {
    SCOPED_TRACE(t.crs);
    const auto target = crsOf(t.crs);
    ASSERT_TRUE(target);
    std::string reason;
    // PROJ's own choice for the survey, through transformation() and the chooser.
    const std::unique_ptr<Transformation> chosen = gis.transformation(*source, *target, survey.bounds, reason);
    ASSERT_TRUE(chosen) << reason;
    EXPECT_EQ(chosen->name(), "Inverse of Australian Map Grid zone 55 + " + std::string(t.operationName) +
                                  " + Map Grid of Australia zone 55");
    const auto shared = gis.operationChooser("")->choose(*source, *target, survey.bounds, reason);
    ASSERT_TRUE(shared) << reason;
    const std::vector<SurveyPoint> expected = moved(*chosen, survey.points);

    // The names are compared before the pipeline is used, so a difference in ranking between
    // projinfo and the library shows up as such and not just as shifted coordinates.
    const auto first = projinfoFirst(*source, "EPSG:20255", t.crs, survey);
    EXPECT_EQ(first.name, chosen->name());
    // A copy, since the table is const. Four forms are added to it, which makes five for EPSG:7855
    // and six for EPSG:28355.
    std::vector<std::string> forms = t.forms;
    forms.push_back(first.pipeline);
    forms.push_back(chosen->definition());
    forms.push_back(shared->definition());
    // PROJJSON of PROJ's choice, many lines as projinfo writes it.
    forms.push_back(client({"projinfo", "-s", "EPSG:20255", "-t", t.crs, "-o", "PROJJSON", "-q", "--bbox",
                            bboxText(144.27, -36.77, 144.29, -36.74), "--spatial-test", "intersects",
                            "--grid-check", "discard_missing", "--pivot-crs", "always"}));
    // Keeps the first JSON object only. A closing brace alone at the start of a line ends the
    // outermost object, as nested ones are indented; the 2 keeps the line break and the brace and
    // drops the line break after it.
    forms.back() = forms.back().substr(0, forms.back().find("\n}\n") + 2);
    for (const std::string& form : forms) {
      // Cut to 120 characters because the PROJJSON form would otherwise fill the failure message.
      SCOPED_TRACE(form.substr(0, 120));
      const std::unique_ptr<Transformation> fixed = gis.fixedTransformation(*source, *target, form, survey.bounds, reason);
      ASSERT_TRUE(fixed) << reason;
      // Bits, not a tolerance: the form in which an operation is given must not change even the
      // last digit of a result.
      EXPECT_TRUE(sameBits(moved(*fixed, survey.points), expected));
      // The definition is the text as it was given, not a normalised one, and that holds for the
      // many lines of PROJJSON too.
      EXPECT_EQ(fixed->definition(), form);
      // The run's line names what it is: PROJ's name for a bare pipeline.
      if (form.front() != '+') {
        EXPECT_EQ(fixed->name(), chosen->name());
        EXPECT_EQ(fixed->accuracy(), chosen->accuracy());
        EXPECT_EQ(fixed->areaOfUse(), chosen->areaOfUse());
      } else {
        EXPECT_EQ(fixed->areaOfUse(), "no area of use stated");
      }
    }

    // cct running the pipeline projinfo names.
    const auto byCct = numbersOf(client(cct("9", first.pipeline), positionsText(survey.points)));
    // The counts must agree before the loop indexes both lists with one subscript.
    ASSERT_EQ(byCct.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_GE(byCct[i].size(), 2u);
      // A millimetre of tolerance, since cct's results come back as printed decimals and cannot be
      // compared to the bit. Easting is the first column here, northing the second.
      EXPECT_NEAR(expected[i].mapX, byCct[i][0], 0.001) << i;
      EXPECT_NEAR(expected[i].mapY, byCct[i][1], 0.001) << i;
    }
  }
}

// The fixed operation must give the same bits as PROJ's choice although its pipeline ends in the
// other axis order. cct, which applies no reordering of its own, then shows that the order really
// differs.
TEST(FixedOperation, ATargetInLatitudeAndLongitudeTakesTheProjinfoPipelineAsItIs) {
  // projinfo's pipeline ends latitude first, as GDA2020's axes go; the
  // points come out longitude first, as every target's do.
  GisLibrary& gis = gisLibrary();
  const PlacedSurvey survey = ridgeSurvey();
  const auto source = crsOf("EPSG:20255");
  const auto target = crsOf("EPSG:7844");
  ASSERT_TRUE(source && target);
  std::string reason;
  const auto chosen = gis.transformation(*source, *target, survey.bounds, reason);
  ASSERT_TRUE(chosen) << reason;
  const auto first = projinfoFirst(*source, "EPSG:20255", "EPSG:7844", survey);
  const auto fixed = gis.fixedTransformation(*source, *target, first.pipeline, survey.bounds, reason);
  ASSERT_TRUE(fixed) << reason;
  const std::vector<SurveyPoint> expected = moved(*chosen, survey.points);
  EXPECT_TRUE(sameBits(moved(*fixed, survey.points), expected));
  // Degrees need more decimals than metres: the tolerance of 1e-8 degree below is about a
  // millimetre on the ground.
  const auto byCct = numbersOf(client(cct("12", first.pipeline), positionsText(survey.points)));
  ASSERT_EQ(byCct.size(), expected.size());
  // The columns are crossed on purpose. For a point near 144.28 E, 36.75 S cct prints about -36.75
  // and then 144.28, while mapX holds the 144.28 and mapY the -36.75.
  EXPECT_NEAR(expected[0].mapX, byCct[0][1], 1e-8);
  EXPECT_NEAR(expected[0].mapY, byCct[0][0], 1e-8);
}

// Each case must yield no transformation and a reason that starts with the expected text, first
// from fixedTransformation() and then, word for word the same, from a chooser built on the same
// operation.
TEST(FixedOperation, OneThatCannotRunHereOrDoesNotHoldTheSurveyIsRefusedNamingBoth) {
  GisLibrary& gis = gisLibrary();
  const PlacedSurvey survey = ridgeSurvey();
  const auto source = crsOf("EPSG:20255");
  ASSERT_TRUE(source);
  // The operation AGD66 to GDA94 (11) needs, not installed here.
  const std::string grid = "au_icsm_A66_National_13_09_01.tif";
  // Makes sure that the PROJ database in use ties EPSG:1803 to this very grid file. Otherwise the
  // missing grid cases below would fail for a cause that is hard to see.
  ASSERT_EQ(client({"projinfo", "-k", "operation", "EPSG:1803", "-o", "PROJ", "-q", "--single-line"}),
            "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad +step "
            "+proj=hgridshift +grids=" + grid + " +step +proj=unitconvert +xy_in=rad +xy_out=deg +step "
            "+proj=axisswap +order=2,1\n");
  // The ending shared by two cases. Only the subject before it differs: the operation's name for a
  // code, "the PROJ pipeline given" for a pipeline.
  const std::string notInstalled = "needs the grid file " + grid + ", which is not installed here (projsync --file " +
                                   grid + ", or the proj-data package)";
  // The reason holds just the start of the message. Several end at an opening bracket or at "at ",
  // where details follow that the table does not pin down.
  struct Case {
    const char* what;
    const char* target;
    std::string operation;
    std::string reason;
  };
  // A code brings its datums and area of use, so it can be refused by comparing those. A pipeline
  // states neither and is judged by moving the survey's middle: the one between datums fails on
  // eastings and northings, while the one to zone 54 runs but lands in the wrong place.
  const Case cases[] = {
      {"an unknown code", "EPSG:7855", "EPSG:99999", "EPSG:99999 is the code of no operation or CRS PROJ knows"},
      {"text PROJ cannot read", "EPSG:7855", "not an operation", "not an operation is not an operation PROJ knows ("},
      {"a CRS", "EPSG:7855", "EPSG:7844",
       "EPSG:7844 is a CRS, not an operation: give the operation between the two datums, or a whole PROJ pipeline"},
      {"a grid file missing", "EPSG:28355", "EPSG:1803", "AGD66 to GDA94 (11) cannot run here: it " + notInstalled},
      {"a grid file missing from a PROJ pipeline", "EPSG:28355",
       "+proj=pipeline +step +inv +proj=utm +zone=55 +south +ellps=aust_SA +step +proj=hgridshift +grids=" + grid +
           " +step +proj=utm +zone=55 +south +ellps=GRS80",
       "the PROJ pipeline given cannot run here: it " + notInstalled},
      {"the ACT's operation for a survey in Victoria", "EPSG:7855", "EPSG:9185",
       "Inverse of Australian Map Grid zone 55 + AGD66 to GDA2020 (1) + Map Grid of Australia zone 55 is for "
       "Australia - Australian Capital Territory (148.76 E to 149.4 E, 35.93 S to 35.12 S), which does not hold the "
       "survey's area ("},
      {"Tasmania's", "EPSG:28355", "EPSG:1594",
       "Inverse of Australian Map Grid zone 55 + AGD66 to GDA94 (8) + Map Grid of Australia zone 55 is for "
       "Australia - Tasmania including islands - onshore (143.77 E to 148.55 E, 43.7 S to 39.52 S), which does not "
       "hold the survey's area ("},
      {"another datum's", "EPSG:28355", "EPSG:1280",
       "AGD84 to GDA94 (2) goes from AGD84 to GDA94: the survey is on AGD66 / AMG zone 55 (AGD66) and the target is "
       "GDA94 / MGA zone 55 (GDA94)"},
      {"a pipeline between the datums, not the CRSs", "EPSG:28355",
       "+proj=pipeline +step +proj=push +v_3 +step +proj=cart +ellps=aust_SA +step +proj=helmert +x=-119.353 "
       "+y=-48.301 +z=139.484 +rx=-0.415 +ry=-0.26 +rz=-0.437 +s=-0.613 +convention=coordinate_frame +step +inv "
       "+proj=cart +ellps=GRS80 +step +proj=pop +v_3",
       "the PROJ pipeline given cannot transform the survey's middle, 257941.782 5929126.516"},
      {"a pipeline to another zone", "EPSG:28355",
       "+proj=pipeline +step +inv +proj=utm +zone=55 +south +ellps=aust_SA +step +proj=utm +zone=54 +south "
       "+ellps=GRS80",
       "+proj=pipeline +step +inv +proj=utm +zone=55 +south +ellps=aust_SA +step +proj=utm +zone=54 +south "
       "+ellps=GRS80 does not go from the survey's CRS to the target: it puts the survey's middle, 257941.782 "
       "5929126.516, at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = crsOf(c.target);
    ASSERT_TRUE(target);
    // Declared inside the loop, so that a reason left by the case before cannot satisfy this one.
    std::string reason;
    EXPECT_FALSE(gis.fixedTransformation(*source, *target, c.operation, survey.bounds, reason));
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
    // The whole run's chooser refuses it for the survey the same way.
    std::string refusal;
    // Building the chooser does not fail even for text that is no operation; the refusal comes
    // from choose(), once the CRSs and the bounds are known.
    EXPECT_FALSE(gis.operationChooser(c.operation)->choose(*source, *target, survey.bounds, refusal));
    EXPECT_EQ(refusal, reason);
  }
}

// One chooser is asked four times in a row: twice for the same pair of CRSs inside the operation's
// area, once outside it, and once for another zone.
TEST(FixedOperation, TheRunsChooserSharesItBetweenTheSurveysItHolds) {
  GisLibrary& gis = gisLibrary();
  const auto source = crsOf("EPSG:20255");
  const auto target = crsOf("EPSG:7855");
  ASSERT_TRUE(source && target);
  const std::unique_ptr<OperationChooser> chooser = gis.operationChooser(kAgd66To2020);
  // A square of 2000 m from its south-west corner, spanned by adding two opposite corners:
  // area(600000, 6300000) covers eastings 600000 to 602000 and northings 6300000 to 6302000.
  const auto area = [](double e, double n) {
    MapBounds bounds;
    bounds.add(e, n);
    bounds.add(e + 2000, n + 2000);
    return bounds;
  };
  std::string reason;
  const auto victoria = chooser->choose(*source, *target, ridgeSurvey().bounds, reason);
  ASSERT_TRUE(victoria) << reason;
  const auto nsw = chooser->choose(*source, *target, area(600000, 6300000), reason);
  // Compares the pointers: the second survey gets the very same object, not an equal one built
  // anew.
  EXPECT_EQ(nsw, victoria);
  EXPECT_EQ(victoria->definition(), kAgd66To2020);
  // Tasmania lies outside New South Wales and Victoria.
  EXPECT_FALSE(chooser->choose(*source, *target, area(480000, 5360000), reason));
  EXPECT_NE(reason.find("does not hold the survey's area"), std::string::npos) << reason;
  // Another zone: the same operation between the datums in its own projections.
  const auto zone54 = crsOf("EPSG:20254");
  const auto mga54 = crsOf("EPSG:7854");
  ASSERT_TRUE(zone54 && mga54);
  const auto west = chooser->choose(*zone54, *mga54, area(600000, 5900000), reason);
  ASSERT_TRUE(west) << reason;
  // Sharing must stop at the pair of CRSs. The object made for zone 55 contains that zone's
  // projections and would misplace a survey in zone 54.
  EXPECT_NE(west, victoria);
  EXPECT_EQ(west->name(), "Inverse of Australian Map Grid zone 54 + AGD66 to GDA94 (4) + GDA94 to GDA2020 (1) + "
                          "Map Grid of Australia zone 54");
}

}  // namespace
}  // namespace karven
