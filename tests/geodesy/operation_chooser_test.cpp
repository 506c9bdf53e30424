// Operations chosen per survey file: the same as PROJ chooses afresh for each
// area and as projinfo lists first for it, shared between files whose choice
// is the same, and made again to the bit from their definition.
#include "geodesy/operation_chooser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/geodesy/gis_fixture.h"

namespace karven {
namespace {

using test_support::bboxText;
using test_support::crsOf;
using test_support::gisLibrary;
using test_support::moved;
using test_support::projinfoCandidates;
using test_support::sameBits;

struct Area {
  const char* what;
  int zone;  // AGD66 / AMG zone, to GDA2020 / MGA of the same zone
  double minEasting, minNorthing, maxEasting, maxNorthing;
};

// Map-grid areas across zones 54 and 55, and where they lie.
const Area kAreas[] = {
    {"RIDGE.KUV's sheet, Victoria", 55, 257200, 5928290, 257800, 5930300},
    {"onshore New South Wales", 55, 600000, 6300000, 602000, 6302000},
    {"a metre square in the ACT", 55, 690000, 6090000, 690001, 6090001},
    {"straddling the ACT's western edge", 55, 650000, 6050000, 700000, 6070000},
    {"two kilometres across the ACT's western edge", 55, 659000, 6070000, 661000, 6072000},
    {"Tasmania", 55, 480000, 5360000, 482000, 5362000},
    {"onshore Queensland, only the offshore operation's area reaching there", 55, 500000, 7800000, 502000, 7802000},
    {"offshore in the Tasman Sea", 55, 850000, 5560000, 852000, 5562000},
    {"straddling the northern edge of New South Wales and Victoria's area", 55, 500000, 6870000, 520000, 6900000},
    {"most of the zone", 55, 200000, 5200000, 800000, 8900000},
    {"Papua New Guinea, where only a ballpark reaches", 55, 500000, 9100000, 502000, 9102000},
    {"western Victoria", 54, 600000, 5900000, 602000, 5902000},
    {"South Australia", 54, 300000, 6100000, 302000, 6102000},
    {"a metre square in South Australia", 54, 300000, 6100000, 300001, 6100001},
};

const Area& areaNamed(std::string_view what) {
  for (const Area& area : kAreas) {
    if (area.what == what) return area;
  }
  ADD_FAILURE() << "no area " << what;
  return kAreas[0];
}

MapBounds boundsOf(const Area& area) {
  MapBounds bounds;
  bounds.add(area.minEasting, area.minNorthing);
  bounds.add(area.maxEasting, area.maxNorthing);
  return bounds;
}

// The corners and the middle, on the map grid.
std::vector<SurveyPoint> pointsOf(const Area& area) {
  std::vector<SurveyPoint> points;
  for (const double e : {area.minEasting, (area.minEasting + area.maxEasting) / 2, area.maxEasting}) {
    for (const double n : {area.minNorthing, (area.minNorthing + area.maxNorthing) / 2, area.maxNorthing}) {
      SurveyPoint point;
      point.mapX = e;
      point.mapY = n;
      points.push_back(point);
    }
  }
  return points;
}

std::string amg(int zone) { return "EPSG:202" + std::to_string(zone); }
std::string mga(int zone) { return "EPSG:78" + std::to_string(zone); }

TEST(OperationChooser, ChoosesForEachAreaWhatPROJAndProjinfoChooseAfresh) {
  GisLibrary& gis = gisLibrary();
  const std::unique_ptr<OperationChooser> chooser = gis.operationChooser("");
  for (const Area& area : kAreas) {
    SCOPED_TRACE(area.what);
    const auto source = crsOf(amg(area.zone));
    const auto target = crsOf(mga(area.zone));
    ASSERT_TRUE(source && target);
    const MapBounds bounds = boundsOf(area);
    std::string reason;
    const std::shared_ptr<Transformation> chosen = chooser->choose(*source, *target, bounds, reason);
    ASSERT_TRUE(chosen) << reason;
    const std::unique_ptr<Transformation> afresh = gis.transformation(*source, *target, bounds, reason);
    ASSERT_TRUE(afresh) << reason;
    EXPECT_EQ(chosen->name(), afresh->name());
    EXPECT_EQ(chosen->accuracy(), afresh->accuracy());
    EXPECT_EQ(chosen->areaOfUse(), afresh->areaOfUse());
    EXPECT_EQ(chosen->isBallpark(), afresh->isBallpark());
    EXPECT_TRUE(sameBits(moved(*chosen, pointsOf(area)), moved(*afresh, pointsOf(area))));

    const std::optional<GeographicArea> geographic = gis.surveyArea(*source, bounds);
    ASSERT_TRUE(geographic);
    const auto candidates = projinfoCandidates(amg(area.zone), mga(area.zone),
                                               bboxText(geographic->west, geographic->south, geographic->east,
                                                        geographic->north));
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(chosen->name(), candidates[0].name);
  }
}

TEST(OperationChooser, FilesWhoseChoiceIsTheSameShareOneOperation) {
  GisLibrary& gis = gisLibrary();
  const std::unique_ptr<OperationChooser> chooser = gis.operationChooser("");
  const auto source = crsOf("EPSG:20255");
  const auto target = crsOf("EPSG:7855");
  const auto otherZone = crsOf("EPSG:20254");
  const auto otherTarget = crsOf("EPSG:7854");
  ASSERT_TRUE(source && target && otherZone && otherTarget);
  const auto choose = [&](const Crs& from, const Crs& to, const Area& area) {
    std::string reason;
    std::shared_ptr<Transformation> chosen = chooser->choose(from, to, boundsOf(area), reason);
    EXPECT_TRUE(chosen) << area.what << ": " << reason;
    return chosen;
  };
  const Area& ridge = areaNamed("RIDGE.KUV's sheet, Victoria");
  const Area& nsw = areaNamed("onshore New South Wales");
  const Area& act = areaNamed("a metre square in the ACT");
  const Area& tasmania = areaNamed("Tasmania");
  const Area& acrossAct = areaNamed("two kilometres across the ACT's western edge");
  const auto first = choose(*source, *target, ridge);
  // The same area again, and another the same operations' areas hold.
  EXPECT_EQ(choose(*source, *target, ridge), first);
  EXPECT_EQ(choose(*source, *target, nsw), first);
  // A CRS made again is the same CRS.
  const auto sourceAgain = crsOf("EPSG:20255");
  EXPECT_EQ(choose(*sourceAgain, *target, nsw), first);
  // Other operations.
  const auto actChosen = choose(*source, *target, act);
  const auto tasmaniaChosen = choose(*source, *target, tasmania);
  EXPECT_NE(actChosen, first);
  EXPECT_NE(tasmaniaChosen, first);
  EXPECT_NE(actChosen, tasmaniaChosen);
  // An area asked afresh, across the ACT's edge, whose answer is one made already gets that one.
  std::string reason;
  const auto afresh = gis.transformation(*source, *target, boundsOf(acrossAct), reason);
  ASSERT_TRUE(afresh) << reason;
  ASSERT_EQ(afresh->name(), first->name());
  EXPECT_EQ(choose(*source, *target, acrossAct), first);
  // Another zone is another operation, though its datums' transformation is the same.
  const Area& westernVictoria = areaNamed("western Victoria");
  const auto zone54 = choose(*otherZone, *otherTarget, westernVictoria);
  EXPECT_NE(zone54, first);
  EXPECT_EQ(choose(*otherZone, *otherTarget, westernVictoria), zone54);
}

TEST(OperationChooser, ADefinitionMakesTheSameOperationAgainToTheBit) {
  GisLibrary& gis = gisLibrary();
  const std::unique_ptr<OperationChooser> chooser = gis.operationChooser("");
  for (const Area& area : kAreas) {
    SCOPED_TRACE(area.what);
    const auto source = crsOf(amg(area.zone));
    const auto target = crsOf(mga(area.zone));
    ASSERT_TRUE(source && target);
    std::string reason;
    const auto chosen = chooser->choose(*source, *target, boundsOf(area), reason);
    ASSERT_TRUE(chosen) << reason;
    const std::string definition = chosen->definition();
    // PROJ's codes where it has them; the ballpark has none.
    EXPECT_EQ(definition.rfind(chosen->isBallpark() ? "{" : "urn:ogc:def:coordinateOperation", 0), 0u) << definition;
    // No survey area: the definition of one chosen for an area that reaches
    // past its area of use would be refused for that area.
    const auto again = gis.fixedTransformation(*source, *target, definition, MapBounds{}, reason);
    ASSERT_TRUE(again) << reason;
    EXPECT_EQ(again->name(), chosen->name());
    EXPECT_EQ(again->accuracy(), chosen->accuracy());
    EXPECT_EQ(again->areaOfUse(), chosen->areaOfUse());
    EXPECT_EQ(again->isBallpark(), chosen->isBallpark());
    EXPECT_EQ(again->definition(), definition);
    EXPECT_TRUE(sameBits(moved(*again, pointsOf(area)), moved(*chosen, pointsOf(area))));
  }
}

}  // namespace
}  // namespace karven
