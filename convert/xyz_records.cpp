// The line record and the point record, each written field by field into one record.
#include "convert/xyz_records.h"

#include <cstring>

namespace karven {

void formatLineRecord(char* record, float lineId) {
  std::memcpy(record, kLineRecordText.data(), kLineRecordText.size());
  writeFixedFieldOf<8, 0>(record + 5, lineId);
}

void writeLineRecord(RecordFile& output, float lineId) {
  char record[kLineRecordLength];
  formatLineRecord(record, lineId);
  output.writeRecord({record, sizeof record});
}

void writePointRecord(RecordFile& output, float easting, float northing, float reading) {
  char record[kPointRecordLength];
  formatPointRecord(record, easting, northing, reading);
  output.writeRecord({record, sizeof record});
}

}  // namespace karven
