#pragma once
// Local survey grid to Australian Map Grid in double precision: the same
// rotation about the local origin and shift as AMG, with the degree factor
// pi / 180. For every output but the legacy XYZ listing.
namespace karven {

class GridPlacement {
 public:
  // The local grid whose origin lies at the map-grid easting and northing,
  // its north turned by the bearing (degrees clockwise from map-grid north).
  GridPlacement(double originEasting, double originNorthing, double bearing);

  // AMG's direction and distance from the origin, written as the rotation
  // they amount to: east = E0 + x cos b + y sin b, north = N0 - x sin b + y cos b.
  void place(double localX, double localY, double& easting, double& northing) const {
    easting = originEasting_ + localX * cosine_ + localY * sine_;
    northing = originNorthing_ - localX * sine_ + localY * cosine_;
  }

 private:
  double originEasting_;
  double originNorthing_;
  double sine_;
  double cosine_;
};

// Sine and cosine of an angle in degrees; whole quadrants are exact (0, 1, -1).
void sinCosDegrees(double degrees, double& sine, double& cosine);

}  // namespace karven
