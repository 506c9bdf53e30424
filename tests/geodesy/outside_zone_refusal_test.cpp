// The line that refuses a survey file whose grid reference lies outside its zone.
#include "geodesy/outside_zone_refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karven {
namespace {

GridReferencePlace outside(GeographicPosition at, std::vector<NorthingCandidate> candidates) {
  GridReferencePlace place;
  place.placed = true;
  place.at = at;
  place.inside = false;
  place.zoneArea = GeographicArea{"Australia - onshore between 144E and 150E.", 144.0, -47.2, 150.01, -1.3};
  place.candidates = std::move(candidates);
  return place;
}

TEST(OutsideZoneRefusal, NamesTheFileWhereItLandsAndTheNorthingsThatPutItInside) {
  struct Case {
    const char* what;
    std::string file;
    double easting, northing;
    GridReferencePlace place;
    std::string line;
  };
  const Case cases[] = {
      {"three candidates", "HILL1.KUV", 412350.0, 123400.0,
       outside({111.17, -88.66}, {{6, {146.04, -35.03}}, {7, {146.12, -26.01}}, {8, {146.18, -16.97}}}),
       "HILL1.KUV: grid reference 412350 123400 on AGD66 / AMG zone 55 lands at 88.66 S 111.17 E, outside the "
       "zone; adding 6, 7 or 8 million to the northing puts it at 35.03 S 146.04 E, 26.01 S 146.12 E or 16.97 S "
       "146.18 E: give northing_add (--northing-add or the settings table)"},
      {"one candidate, a fraction of a metre in the grid reference", "CREEK.KUV", 418000.5, 119500.25,
       outside({111.2, -88.7}, {{7, {146.2, -26.05}}}),
       "CREEK.KUV: grid reference 418000.5 119500.25 on AGD66 / AMG zone 55 lands at 88.70 S 111.20 E, outside "
       "the zone; adding 7 million to the northing puts it at 26.05 S 146.20 E: give northing_add (--northing-add "
       "or the settings table)"},
      {"millions to take off", "NORTH.KUV", 412350.0, 16123400.0,
       outside({145.62, 55.25}, {{-7, {146.2, -7.93}}, {-8, {146.18, -16.97}}}),
       "NORTH.KUV: grid reference 412350 16123400 on AGD66 / AMG zone 55 lands at 55.25 N 145.62 E, outside the "
       "zone; taking 7 or 8 million off the northing puts it at 7.93 S 146.20 E or 16.97 S 146.18 E: give "
       "northing_add (--northing-add or the settings table)"},
      {"none brings it inside", "EAST.KUV", 1412350.0, 123400.0, outside({-130.55, -81.78}, {}),
       "EAST.KUV: grid reference 1412350 123400 on AGD66 / AMG zone 55 lands at 81.78 S 130.55 W, outside the "
       "zone's area of use (144 E to 150.01 E, 47.2 S to 1.3 S), and no whole millions added to the northing "
       "bring it inside: check its grid reference, datum and zone"},
      {"nowhere on the Earth", "FAR.KUV", 1e30, 1e30, GridReferencePlace{},
       "FAR.KUV: grid reference 1e+30 1e+30 on AGD66 / AMG zone 55 lands nowhere on the Earth: check its grid "
       "reference, datum and zone"},
      {"a name with a control byte", "BAD\tNAME.KUV", 412350.0, 123400.0, outside({111.17, -88.66}, {}),
       "BAD\\x09NAME.KUV: grid reference 412350 123400 on AGD66 / AMG zone 55 lands at 88.66 S 111.17 E, outside "
       "the zone's area of use (144 E to 150.01 E, 47.2 S to 1.3 S), and no whole millions added to the northing "
       "bring it inside: check its grid reference, datum and zone"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outsideZoneRefusal(c.file, c.easting, c.northing, "AGD66 / AMG zone 55", c.place), c.line) << c.what;
  }
}

}  // namespace
}  // namespace karven
