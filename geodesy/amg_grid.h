#pragma once
// What the headers' grid references are on: an AMG zone of one of the two
// Australian Geodetic Datums.
#include <cstdint>
#include <string_view>

namespace karven {

enum class AmgDatum { agd66, agd84 };

inline constexpr std::int32_t kFirstAmgZone = 49;
inline constexpr std::int32_t kLastAmgZone = 56;

struct AmgGrid {
  AmgDatum datum = AmgDatum::agd66;
  std::int32_t zone = 0;
};

inline std::string_view datumName(AmgDatum datum) { return datum == AmgDatum::agd66 ? "AGD66" : "AGD84"; }

}  // namespace karven
