#include "batch/checks.h"

#include <string>

#include "records/record_file.h"
#include "survey/rdhead.h"

namespace karven {

namespace {

constexpr std::string_view kGriddedRefused = "gridded survey file, not converted";

void refuse(BatchProgress& progress, std::string_view file, std::string_view reason) {
  std::string text(file);
  text.append(": ").append(reason);
  progress.diagnostic(text);
}

// One listed name, opened on a connection of its own.
bool checkListed(std::string_view list, std::string_view listed, SurveyHeader& header, float& baseLevel,
                 BatchProgress& progress) {
  // The conversion takes a listed name by its first 50 characters: a longer
  // one would be checked under one name and converted under another.
  if (listed.size() > static_cast<std::size_t>(FileName::length)) {
    refuse(progress, list, "listed name longer than 50 characters: " + std::string(listed));
    return false;
  }
  RecordFile input;
  if (!input.openExisting(listed)) {
    refuse(progress, listed, std::string(kFileDoesNotExist) + " (listed in " + std::string(list) + ")");
    return false;
  }
  bool errorFlag = false;
  bool endFlag = false;
  RDHEAD(input, header, errorFlag, endFlag);
  if (errorFlag) {
    // The form's message, cut as the form cuts it.
    refuse(progress, list, (std::string(kInvalidInputFile) + std::string(listed)).substr(0, 80));
    return false;
  }
  if (!endFlag && header.isGridded) {
    refuse(progress, listed, kGriddedRefused);
    return false;
  }
  baseLevel = header.baseLevel;
  return true;
}

}  // namespace

bool checkInput(const FileName& name, SurveyHeader& header, float& baseLevel, BatchProgress& progress) {
  const std::string_view file = name.trimmed();
  RecordFile check;
  if (!check.openExisting(file)) {
    refuse(progress, file, kFileDoesNotExist);
    return false;
  }
  bool errorFlag = false;
  bool endFlag = false;
  RDHEAD(check, header, errorFlag, endFlag);
  if (!errorFlag) {
    if (!endFlag && header.isGridded) {
      refuse(progress, file, kGriddedRefused);
      return false;
    }
    baseLevel = header.baseLevel;
    return true;
  }
  // Not a survey header: a list of survey file names, one per record.
  check.rewind();
  std::string_view record;
  while (check.nextRecord(record)) {
    const FixedText<80> listed(record);
    if (!checkListed(file, listed.trimmed(), header, baseLevel, progress)) return false;
  }
  if (check.readFailed()) {
    refuse(progress, file, "cannot be read");
    return false;
  }
  return true;
}

bool checkInputs(std::span<const FileName> names, SurveyHeader& header, float& baseLevel,
                 BatchProgress& progress) {
  bool allAccepted = true;
  for (const FileName& name : names) {
    if (!checkInput(name, header, baseLevel, progress)) allAccepted = false;
  }
  return allAccepted;
}

bool createOutput(const FileName& name, BatchProgress& progress) {
  RecordFile output;
  if (!output.createNew(name.trimmed())) {
    refuse(progress, name.trimmed(), kFileCannotBeCreated);
    return false;
  }
  output.close();
  return true;
}

}  // namespace karven
