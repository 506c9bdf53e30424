// Where a grid reference lands on its AMG zone and the northings that bring
// it inside, checked against cs2cs's positions and projinfo's area of use.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/outside_zone_refusal.h"
#include "tests/geodesy/gis_fixture.h"

namespace karven {
namespace {

using test_support::client;
using test_support::crsOf;
using test_support::gisLibrary;
using test_support::numbersOf;

struct Bbox {
  double south, west, north, east;
};

// The CRS's BBOX[south,west,north,east] as projinfo writes it.
Bbox projinfoArea(const std::string& crs) {
  const std::string wkt = client({"projinfo", crs, "-o", "WKT2_2019", "-q"});
  std::smatch found;
  EXPECT_TRUE(std::regex_search(wkt, found, std::regex(R"(BBOX\[([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)\])")));
  return {std::stod(found[1]), std::stod(found[2]), std::stod(found[3]), std::stod(found[4])};
}

TEST(GridReferencePlace, LandsWhereCs2csPutsItWithTheMillionsThatBringItInsideTheZonesArea) {
  struct Case {
    const char* what;
    const char* zone;       // the AMG zone's CRS
    const char* geographic;  // its datum's
    double easting, northing;
  };
  const Case cases[] = {
      {"HILL1.KUV's, the millions left out", "EPSG:20255", "EPSG:4202", 412350.0, 123400.0},
      {"RIDGE.KUV's, inside", "EPSG:20255", "EPSG:4202", 257200.0, 5928290.0},
      {"a northing with millions too many", "EPSG:20255", "EPSG:4202", 412350.0, 16123400.0},
      {"an easting a million out: no northing helps", "EPSG:20255", "EPSG:4202", 1412350.0, 123400.0},
      {"AGD84 zone 54, the millions left out", "EPSG:20354", "EPSG:4203", 412350.0, 123400.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto zone = crsOf(c.zone);
    ASSERT_TRUE(zone);
    const GridReferencePlace place = gisLibrary().placeGridReference(*zone, c.easting, c.northing);

    // cs2cs for the grid reference and for every northing 9 million either side.
    std::ostringstream input;
    input.precision(17);
    for (int millions = -9; millions <= 9; ++millions) input << c.easting << ' ' << c.northing + millions * 1e6 << '\n';
    const auto positions = numbersOf(client({"cs2cs", "-f", "%.12f", c.zone, c.geographic}, input.str()));
    ASSERT_EQ(positions.size(), 19u);
    const Bbox area = projinfoArea(c.zone);
    const auto insideArea = [&](const std::vector<double>& latLon) {
      return area.south <= latLon[0] && latLon[0] <= area.north && area.west <= latLon[1] && latLon[1] <= area.east;
    };
    const std::vector<double>& here = positions[9];
    ASSERT_TRUE(place.placed);
    EXPECT_NEAR(place.at.latitude, here[0], 1e-9);
    EXPECT_NEAR(place.at.longitude, here[1], 1e-9);
    EXPECT_EQ(place.inside, insideArea(here));
    ASSERT_TRUE(place.zoneArea);
    EXPECT_EQ(place.zoneArea->south, area.south);
    EXPECT_EQ(place.zoneArea->east, area.east);

    // The candidates: the smallest change first, adding before taking off.
    std::vector<int> expected;
    if (!insideArea(here)) {
      for (int size = 1; size <= 9; ++size) {
        for (const int millions : {size, -size}) {
          if (insideArea(positions[9 + millions])) expected.push_back(millions);
        }
      }
    }
    std::vector<int> found;
    for (const NorthingCandidate& candidate : place.candidates) {
      found.push_back(candidate.millions);
      const std::vector<double>& there = positions[9 + candidate.millions];
      EXPECT_NEAR(candidate.at.latitude, there[0], 1e-9) << candidate.millions;
      EXPECT_NEAR(candidate.at.longitude, there[1], 1e-9) << candidate.millions;
    }
    EXPECT_EQ(found, expected);
  }
}

// The issue's figures for HILL1.KUV: 6, 7 and 8 million put it in
// Queensland, among the candidates the refusal names.
TEST(GridReferencePlace, Hill1sRefusalNamesTheQueenslandNorthings) {
  const auto zone = crsOf("EPSG:20255");
  ASSERT_TRUE(zone);
  const GridReferencePlace place = gisLibrary().placeGridReference(*zone, 412350.0, 123400.0);
  const std::string line = outsideZoneRefusal("HILL1.KUV", 412350.0, 123400.0, zone->name(), place);
  EXPECT_EQ(line.rfind("HILL1.KUV: grid reference 412350 123400 on AGD66 / AMG zone 55 lands at 88.66 S 111.17 E, "
                       "outside the zone; adding ",
                       0),
            0u)
      << line;
  for (const char* at : {"35.03 S 146.04 E", "26.01 S 146.12 E", "16.97 S 146.18 E"}) {
    EXPECT_NE(line.find(at), std::string::npos) << at << " in " << line;
  }
  const std::string advice = ": give northing_add (--northing-add or the settings table)";
  EXPECT_EQ(line.substr(line.size() - advice.size()), advice);
}

TEST(GridReferencePlace, APositionPROJCannotInvertLandsNowhere) {
  const auto zone = crsOf("EPSG:20255");
  ASSERT_TRUE(zone);
  // cs2cs writes "*" for it.
  EXPECT_EQ(client({"cs2cs", "EPSG:20255", "EPSG:4202"}, "1e30 1e30\n").substr(0, 1), "*");
  const GridReferencePlace place = gisLibrary().placeGridReference(*zone, 1e30, 1e30);
  EXPECT_FALSE(place.placed);
  EXPECT_TRUE(place.candidates.empty());
}

}  // namespace
}  // namespace karven
