// The batch tool's XYZ listing: the count of values written as asterisks, when there were any.
#include "outputs/xyz_listing.h"

#include <string>

namespace karven {

void XyzListing::finish() {
  records_.finish();
  const std::int64_t overflowed = records_.overflowedValues();
  if (overflowed == 0) return;
  const bool one = overflowed == 1;
  note_(std::to_string(overflowed) + (one ? " value" : " values") +
                       " did not fit the XYZ columns and " + (one ? "was" : "were") +
                       " written as asterisks; --format csv keeps them");
}

}  // namespace karven
