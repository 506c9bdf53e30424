#include "convert/xyz_records.h"

#include <cstring>

#include "records/fixed_field_fast.h"

namespace karven {

void formatLineRecord(char* record, float lineId) {
  std::memcpy(record, kLineRecordText.data(), kLineRecordText.size());
  writeFixedFieldOf<8, 0>(record + 5, lineId);
}

void formatPointRecord(char* record, float easting, float northing, float reading) {
  writeFixedFieldOf<9, 2>(record, easting);
  record[9] = ' ';
  writeFixedFieldOf<9, 2>(record + 10, northing);
  record[19] = ' ';
  writeFixedFieldOf<7, 1>(record + 20, reading);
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
