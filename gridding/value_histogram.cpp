// The values counted in equal bins, and percentiles read off them.
#include "gridding/value_histogram.h"

#include <algorithm>
#include <cmath>

namespace karven {

namespace {

constexpr double kFirstWidth = 1.0 / 1024.0;

}  // namespace

ValueHistogram::ValueHistogram() : counts_(kBins, 0) {}

void ValueHistogram::add(double value) {
  if (!std::isfinite(value)) return;
  if (count_ == 0) {
    width_ = kFirstWidth;
    inverseWidth_ = 1.0 / width_;
    origin_ = std::floor(value / width_) * width_ - width_ * (kBins / 2);
    end_ = origin_ + width_ * kBins;
    minimum_ = maximum_ = value;
  }
  if (value < origin_ || value >= end_) widen(value);
  // The width is a power of two: multiplying by its inverse is exact.
  auto bin = static_cast<std::int64_t>((value - origin_) * inverseWidth_);
  bin = std::clamp<std::int64_t>(bin, 0, kBins - 1);
  ++counts_[bin];
  ++count_;
  minimum_ = std::min(minimum_, value);
  maximum_ = std::max(maximum_, value);
}

// Doubles the bins' width, towards the value's side, until it falls inside
// them. The bins shift by 0 or kBins old ones, an even number, so each new
// bin holds exactly two old ones.
void ValueHistogram::widen(double value) {
  while (value < origin_ || value >= end_) {
    const bool down = value < origin_;
    const std::int64_t shift = down ? kBins : 0;
    std::vector<std::uint64_t> merged(kBins, 0);
    for (std::int64_t i = 0; i < kBins; ++i) merged[(i + shift) / 2] += counts_[i];
    counts_.swap(merged);
    if (down) origin_ -= width_ * kBins;
    width_ *= 2.0;
    inverseWidth_ = 1.0 / width_;
    end_ = origin_ + width_ * kBins;
  }
}

double ValueHistogram::percentile(double fraction) const {
  if (count_ == 0) return 0.0;
  const double rank = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_);
  double below = 0.0;
  for (std::int64_t i = 0; i < kBins; ++i) {
    const auto inBin = static_cast<double>(counts_[i]);
    if (inBin > 0.0 && below + inBin >= rank) {
      const double value = origin_ + (static_cast<double>(i) + (rank - below) / inBin) * width_;
      return std::clamp(value, minimum_, maximum_);
    }
    below += inBin;
  }
  return maximum_;
}

}  // namespace karven
