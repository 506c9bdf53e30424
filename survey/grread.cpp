// GRREAD: a gridded file's table of reals in (10F8.1) rows, stored column by column.
#include <algorithm>
#include <array>
#include <cstddef>

#include "records/data_item.h"
#include "records/format.h"
#include "survey/rddata.h"

namespace karven {

namespace {

constexpr std::int32_t kValuesPerRecord = 10;

const Format& gridRowFormat() {
  static const Format format{"(10F8.1)"};
  return format;
}

}  // namespace

void GRREAD(RecordFile& file, std::span<float> values, std::int32_t rowCount, std::int32_t rowLength,
            bool& errorFlag) {
  errorFlag = false;
  if (rowCount <= 0) return;
  // A table that does not fit is refused before anything is stored.
  if (rowLength > 0 && static_cast<std::int64_t>(rowCount) * rowLength > static_cast<std::int64_t>(values.size())) {
    errorFlag = true;
    return;
  }
  const Format& format = gridRowFormat();
  std::array<DataItem, kValuesPerRecord> items{};
  for (std::int32_t row = 0; row < rowCount; ++row) {
    if (rowLength <= 0) {
      // A row of no values is still a statement, and takes its record.
      if (file.read(format, std::span<const DataItem>{}) != ReadStatus::ok) {
        errorFlag = true;
        return;
      }
      continue;
    }
    // The format holds exactly one record's values, so reading a row ten
    // values at a time takes the same records as one statement for the row,
    // and lets every value go straight to its place in the column order.
    for (std::int32_t first = 0; first < rowLength; first += kValuesPerRecord) {
      const std::int32_t n = std::min(kValuesPerRecord, rowLength - first);
      for (std::int32_t k = 0; k < n; ++k) {
        const std::size_t at = static_cast<std::size_t>(row) +
                               static_cast<std::size_t>(first + k) * static_cast<std::size_t>(rowCount);
        items[static_cast<std::size_t>(k)] = item(values[at]);
      }
      if (file.read(format, std::span<const DataItem>(items.data(), static_cast<std::size_t>(n))) !=
          ReadStatus::ok) {
        errorFlag = true;
        return;
      }
    }
  }
}

}  // namespace karven
