// A grid reference outside its zone, refused in words that say what would put it inside.
#include "geodesy/outside_zone_refusal.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "records/control_bytes.h"

namespace karven {

namespace {

// With no precision given, to_chars writes digits that read back as the same double; the longest
// such text, 24 characters, fits the buffer.
std::string shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// "a", "a or b", "a, b or c".
template <typename Word>
std::string listed(const std::vector<NorthingCandidate>& candidates, Word word) {
  std::string text;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // The last candidate is tested before the comma is chosen, so three give "6, 7 or 8", two give
    // "6 or 7" and one gets no separator.
    if (i > 0) text += i + 1 == candidates.size() ? " or " : ", ";
    text += word(candidates[i]);
  }
  return text;
}

// "adding 6, 7 or 8 million to the northing", "taking 7 million off the northing".
std::string change(const std::vector<NorthingCandidate>& candidates) {
  const bool allOff = std::all_of(candidates.begin(), candidates.end(),
                                  [](const NorthingCandidate& candidate) { return candidate.millions < 0; });
  // Signs are printed only when the list holds both directions: 1 and -1 read "adding 1 or -1
  // million", while -7 alone reads "taking 7 million off", the verb carrying the sign.
  const bool mixed = !allOff && std::any_of(candidates.begin(), candidates.end(), [](const NorthingCandidate& candidate) {
    return candidate.millions < 0;
  });
  const std::string millions = listed(candidates, [&](const NorthingCandidate& candidate) {
    return std::to_string(mixed ? candidate.millions : std::abs(candidate.millions));
  });
  return allOff ? "taking " + millions + " million off the northing" : "adding " + millions + " million to the northing";
}

}  // namespace

std::string outsideZoneRefusal(std::string_view file, double easting, double northing, std::string_view zone,
                               const GridReferencePlace& place) {
  // Control bytes in the file name are escaped so that a line break there cannot split the refusal
  // into two lines.
  std::string line = withControlBytesEscaped(file) + ": grid reference " + shortest(easting) + ' ' +
                     shortest(northing) + " on " + std::string(zone);
  constexpr std::string_view kCheck = ": check its grid reference, datum and zone";
  // Tested before place.at is used, which holds a real position only when PROJ placed the
  // reference.
  if (!place.placed) return line + " lands nowhere on the Earth" + std::string(kCheck);
  line += " lands at " + positionText(place.at);
  if (place.candidates.empty()) {
    line += ", outside the zone";
    if (place.zoneArea) line += "'s area of use (" + boundsText(*place.zoneArea) + ")";
    return line + ", and no whole millions added to the northing bring it inside" + std::string(kCheck);
  }
  // Both lists run through the candidates in the same order, so the second position belongs to the
  // second number of millions.
  return line + ", outside the zone; " + change(place.candidates) + " puts it at " +
         listed(place.candidates, [](const NorthingCandidate& candidate) { return positionText(candidate.at); }) +
         ": give northing_add (--northing-add or the settings table)";
}

}  // namespace karven
