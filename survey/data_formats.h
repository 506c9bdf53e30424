#pragma once
// The formats of a survey file's data records, and the keys of its note and
// distance records: shared by RDDATA and by the finding of a line's records.
#include <string_view>

#include "records/format.h"

namespace karven {

inline constexpr std::string_view kNoteKey = "# NOTE       : ";
inline constexpr std::string_view kDistanceKey = "# DISTANCE   : ";

struct DataFormats {
  Format position{"(15X,2F10.1)"};
  Format direction{"(15X,F10.1)"};
  Format lineParameter{"(15X,F10.5)"};
  Format readingCount{"(15X,5X,I5)"};
  Format readings{"(12I6)"};
  Format key{"(A15)"};
  Format note{"(15X,5X,A5,5X,I5)"};
  Format distance{"(15X,F10.2,5X,I5)"};
  Format boundaries{"(A15,1X,F10.1,2X,1X,F10.1,2X,1X,F10.1,2X,1X,F10.1)"};
  Format gridSize{"(A15,2I6,2F8.2)"};
};

inline const DataFormats& dataFormats() {
  static const DataFormats formats;
  return formats;
}

}  // namespace karven
