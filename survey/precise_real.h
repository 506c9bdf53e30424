#pragma once
// A real field's value in double precision, for the values a float cannot
// hold to their last written digit (a seven-digit northing keeps only its
// half metres in a float).
#include <cstdint>
#include <string_view>

namespace karven {

// The field's value when its text, blanks ignored, is a plain decimal
// ("6350000.3", "-12", ".5"; without a point the last `decimals` digits are
// the fraction), correctly rounded. Any other text (an exponent, say) gives
// asRead, the value the field input read into a float, widened.
double preciseRealField(std::string_view field, std::int32_t decimals, float asRead);

}  // namespace karven
