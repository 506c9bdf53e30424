#pragma once
// The CSV output: a header row, then one row per point (RFC 4180, CR LF
// ended): the two map coordinates named after their axes, the value, line,
// reading, local x and y, and the file last, numbers before text as GMT reads
// them. Metres get 3 decimals, degrees 9, values 1, whatever their size.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "geodesy/map_columns.h"
#include "records/record_file.h"

namespace karven {

class CsvSink final : public PointSink {
 public:
  // Writes the header row to the output, which stays open until finish.
  CsvSink(RecordFile& output, const MapColumns& columns);

  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override {}
  void fileEnded() override { output_.flush(); }
  void finish() override { output_.close(); }

 private:
  RecordFile& output_;
  std::int32_t mapDecimals_;
  std::string file_;    // the file's field with its comma, quoted when it must be
  std::string lineId_;  // the line's field with its comma
  std::vector<char> row_;
};

// The .csvt beside the CSV: its columns' types as GDAL and QGIS read them,
// the map coordinates as the point's.
std::string csvColumnTypes();

// Where a file beside the CSV goes: its name with the extension in place of
// the CSV's own, as GDAL looks for a .prj and a .csvt.
std::string besideCsvName(std::string_view csvName, std::string_view extension);

// A CSV field: as it is, or in double quotes with its quotes doubled when it
// holds a comma, a quote, a CR or an LF.
std::string csvField(std::string_view text);

}  // namespace karven
