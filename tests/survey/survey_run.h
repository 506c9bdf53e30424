#pragma once
// A survey file in memory, its header read, ready for RDDATA calls.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/rddata.h"
#include "survey/rdhead.h"
#include "tests/support/recording_console.h"

namespace karven::test_support {

struct SurveyRun {
  RecordFile file;
  SurveyHeader header;
  std::unique_ptr<LineBuffer> buffer = std::make_unique<LineBuffer>();
  RecordingConsole console;
  ConsoleMessages messages{console};
  bool errorFlag = false;
  bool endFlag = false;
  bool lineRead = false;
  DataFault fault = DataFault::none;

  explicit SurveyRun(const std::string& text) {
    file.openText(text, "survey.kuv");
    bool headerError = true, headerEnd = true;
    RDHEAD(file, header, headerError, headerEnd);
    EXPECT_FALSE(headerError);
    EXPECT_FALSE(headerEnd);
  }

  void next() {
    errorFlag = endFlag = lineRead = false;
    lineRead = RDDATA(file, header, *buffer, messages, errorFlag, endFlag, fault);
  }

  std::string nextRecord() {
    std::string_view record;
    return file.nextRecord(record) ? std::string(record) : "(end)";
  }
};

inline std::string i5(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%5d", value);
  return text;
}

// The five line records, announcing count readings.
inline std::vector<std::string> lineRecords(int count) {
  return {"# LINE START :      300.0       0.0", "# LINE END   :      300.0     350.0",
          "# DIRECTION  :        0.0", "# LINE PARAM :    1.00000", "# READINGS   :      " + i5(count)};
}

// count readings in (12I6), reading k (from 0) being 500000 + k % 1000.
inline void appendReadings(std::vector<std::string>& records, int count) {
  std::string record;
  char field[16];
  for (int k = 0; k < count; ++k) {
    std::snprintf(field, sizeof field, "%6d", 500000 + k % 1000);
    record += field;
    if (record.size() == 72 || k + 1 == count) records.push_back(std::exchange(record, {}));
  }
}

inline std::string noteRecord(const std::string& text, int position) {
  return "# NOTE       :      " + (text + "     ").substr(0, 5) + "     " + i5(position);
}

inline std::string distanceRecord(const std::string& value, int position) {
  return "# DISTANCE   : " + (std::string(10, ' ') + value).substr(value.size()) + "     " + i5(position);
}

}  // namespace karven::test_support
