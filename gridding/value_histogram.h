#pragma once
// The values of a run counted in a fixed number of equal bins, so that its
// percentiles come without keeping the values: memory stays the same for a
// survey of a thousand points or a billion. The bins start a thousandth of
// a unit wide around the first value and double in width (neighbours
// merged) whenever a value falls outside them, so a percentile is within
// one bin of the exact one: 1/65536 of the values' spread, or finer.
#include <cstdint>
#include <vector>

namespace karven {

class ValueHistogram {
 public:
  static constexpr std::int64_t kBins = 65536;

  ValueHistogram();

  // Values that are not finite are not counted.
  void add(double value);

  std::uint64_t count() const { return count_; }
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  // The value below which that fraction (0 to 1) of the values lies,
  // interpolated within its bin; 0 when nothing was counted.
  double percentile(double fraction) const;

 private:
  void widen(double value);

  std::vector<std::uint64_t> counts_;
  double origin_ = 0.0;  // the first bin's lower edge
  double width_ = 0.0;   // a power of two
  double end_ = 0.0;     // the last bin's upper edge
  double inverseWidth_ = 0.0;
  std::uint64_t count_ = 0;
  double minimum_ = 0.0;
  double maximum_ = 0.0;
};

}  // namespace karven
