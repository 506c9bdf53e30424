#pragma once
// The XYZ records that the fixtures' survey lines give on the sheet
// west -10, east 120, south 0, north 80.
#include <string>

#include "tests/convert/xyz_file.h"

namespace karven::test_support {

inline const std::string kTwoLineFirst =
    records({"Line       0.", "  1000.00   2000.00 56000.0", "  1010.00   2017.32 56001.4", "  1020.00   2034.64 56002.8",
             "  1030.00   2051.96 56004.2", "  1040.00   2069.28 56005.6"});
inline const std::string kTwoLineSecond =
    records({"Line      50.", "  1025.00   2043.30 56010.0", "  1042.32   2033.30 56007.4", "  1059.64   2023.30 56004.8",
             "  1076.96   2013.30 56002.2", "  1094.28   2003.30 55999.6", "  1111.60   1993.30 55997.0",
             "  1128.92   1983.30 55994.4"});
inline const std::string kTwoLine = kTwoLineFirst + kTwoLineSecond;
inline const std::string kSecond =
    records({"Line      -5.", "  4988.84   7000.67    -1.5", "  4961.13   7016.67 56432.1", "  4933.41   7032.67  9999.9"});

}  // namespace karven::test_support
