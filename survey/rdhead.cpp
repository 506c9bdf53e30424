// RDHEAD: the header block's keyed records, checked key by key, and the grid reference read again in double.
#include "survey/rdhead.h"

#include <array>
#include <string_view>

#include "records/data_item.h"
#include "records/format.h"
#include "survey/precise_real.h"

namespace karven {

namespace {

// Keys of the header block, each exactly 15 characters.
constexpr std::string_view kGridding = "# GRIDDING   : ";
constexpr std::string_view kInputFile = "# INPUT FILE : ";
constexpr std::string_view kRecovery = "# RECOVERY   : ";
constexpr std::string_view kBaseFile = "# BASE-FILE  : ";
constexpr std::string_view kBaseLevel = "# BASE LEVEL : ";
constexpr std::string_view kAcquisition = "# ACQUISITION: ";
constexpr std::string_view kLogFile = "# LOGFILE    : ";
constexpr std::string_view kOperator = "# OPERATOR   : ";
constexpr std::string_view kDate = "# DATE       : ";
constexpr std::string_view kLocation = "# LOCATION   : ";
constexpr std::string_view kFlight = "# FLIGHT     : ";
constexpr std::string_view kJobId = "# JOB ID     : ";
constexpr std::string_view kObjective = "# OBJECTIVE  : ";
constexpr std::string_view kAcqMode = "# ACQ MODE   : ";
constexpr std::string_view kSampleInterval = "# SAMP INT   : ";
constexpr std::string_view kSurMode = "# SUR MODE   : ";
constexpr std::string_view kSurveyId = "# ID         : ";
constexpr std::string_view kGridReference = "# GRID REF.  : ";

struct HeaderFormats {
  Format text10{"(A15,A10)"};
  Format text12{"(A15,A12)"};
  Format text20{"(A15,A20)"};
  Format text24{"(A15,A24)"};
  Format text26{"(A15,A26)"};
  Format text40{"(A15,A40)"};
  Format text50{"(A15,A50)"};
  Format baseLevel{"(A15,F10.1)"};
  Format sampleInterval{"(A15,3F8.2)"};
  Format gridReference{"(A15,3F10.1)"};
  Format gridReferenceText{"(15X,3A10)"};
};

const HeaderFormats& headerFormats() {
  static const HeaderFormats formats;
  return formats;
}

// One header record at a time: key and value in one statement, the key
// checked afterwards, so a wrong key still leaves its value stored.
struct HeaderRecordReader {
  RecordFile& file;
  bool& errorFlag;
  bool& endFlag;
  FixedText<15> key;

  bool read(const Format& format, DataItem value) {
    switch (file.read(format, {item(key), value})) {
      case ReadStatus::ok:
        return true;
      case ReadStatus::endOfFile:
        endFlag = true;
        return false;
      case ReadStatus::error:
        break;
    }
    errorFlag = true;
    return false;
  }

  bool keyIs(std::string_view expected) const { return key.view() == expected; }

  bool required(const Format& format, DataItem value, std::string_view expected) {
    if (!read(format, value)) return false;
    if (keyIs(expected)) return true;
    errorFlag = true;
    return false;
  }
};

// The grid reference record read again as text, for its values in double precision.
void readPreciseGridReference(RecordFile& file, const HeaderFormats& f, SurveyHeader& header) {
  std::array<FixedText<10>, 3> fields;
  file.backspace();
  const ReadStatus status = file.read(f.gridReferenceText, {item(fields[0]), item(fields[1]), item(fields[2])});
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const float asRead = header.gridReference[i];
    header.preciseGridReference[i] = status == ReadStatus::ok ? preciseRealField(fields[i].view(), 1, asRead) : asRead;
  }
}

}  // namespace

void RDHEAD(RecordFile& file, SurveyHeader& header, bool& errorFlag, bool& endFlag) {
  errorFlag = false;
  endFlag = false;
  const HeaderFormats& f = headerFormats();
  HeaderRecordReader in{file, errorFlag, endFlag, {}};

  // The grid pair is optional; without it the first record is read again as
  // the recovery record, and gridding keeps what that first read stored.
  if (!in.read(f.text20, item(header.gridding))) return;
  if (in.keyIs(kGridding)) {
    if (!in.required(f.text50, item(header.inputFile), kInputFile)) return;
    header.isGridded = true;
  } else {
    file.backspace();
    header.isGridded = false;
  }

  if (!in.required(f.text12, item(header.recovery), kRecovery)) return;
  if (!in.required(f.text40, item(header.baseFile), kBaseFile)) return;
  header.baseFileUsed = !header.baseFile.equalsPadded("UNUSED");

  // The base level is optional, and a value that cannot be read is passed
  // over: baseLevel then keeps what it held.
  in.key.clear();
  if (file.read(f.baseLevel, {item(in.key), item(header.baseLevel)}) == ReadStatus::endOfFile) {
    endFlag = true;
    return;
  }
  if (!in.keyIs(kBaseLevel)) {
    file.backspace();
    header.baseLevel = 0.0f;
  }

  if (!in.required(f.text20, item(header.acquisition), kAcquisition)) return;
  if (!in.required(f.text40, item(header.logFile), kLogFile)) return;
  if (!in.required(f.text20, item(header.operatorName), kOperator)) return;
  if (!in.required(f.text24, item(header.date), kDate)) return;
  if (!in.required(f.text26, item(header.location), kLocation)) return;
  if (!in.read(f.text20, item(header.flight))) return;
  if (!in.keyIs(kFlight) && !in.keyIs(kJobId)) {
    errorFlag = true;
    return;
  }
  if (!in.required(f.text26, item(header.objective), kObjective)) return;
  if (!in.required(f.text10, item(header.acqMode), kAcqMode)) return;
  if (!in.required(f.sampleInterval, arrayItem(header.sampleInterval.data(), 3), kSampleInterval)) return;
  if (!in.required(f.text10, item(header.surMode), kSurMode)) return;
  if (!in.required(f.text10, item(header.surveyId), kSurveyId)) return;
  if (!in.required(f.gridReference, arrayItem(header.gridReference.data(), 3), kGridReference)) return;
  readPreciseGridReference(file, f, header);
}

}  // namespace karven
