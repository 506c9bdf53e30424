#include "convert/input_check.h"

#include "convert/file_name.h"
#include "records/fixed_text.h"
#include "records/record_file.h"
#include "survey/rdhead.h"

namespace karven {

namespace {

InputCheck refusal(InputVerdict verdict, std::string_view about) {
  return {verdict, true, std::string(about)};
}

bool isRefusedGrid(const SurveyHeader& header, bool endFlag, bool refuseGridded) {
  return refuseGridded && !endFlag && header.isGridded;
}

// One listed name, opened on a connection of its own.
InputVerdict checkListed(std::string_view listed, SurveyHeader& header, bool refuseGridded, const HeaderVisit& visit) {
  // The conversion takes a listed name by its first 50 characters: a longer
  // one would be checked under one name and converted under another.
  if (LLEN(listed) > FileName::length) return InputVerdict::listedNameTooLong;
  RecordFile input;
  if (!input.openExisting(listed)) return InputVerdict::listedDoesNotExist;
  bool errorFlag = false;
  bool endFlag = false;
  RDHEAD(input, header, errorFlag, endFlag);
  if (errorFlag) return InputVerdict::listedInvalid;
  if (isRefusedGrid(header, endFlag, refuseGridded)) return InputVerdict::gridded;
  if (visit && !endFlag) visit(listed, header);
  return InputVerdict::accepted;
}

}  // namespace

InputCheck checkInputFile(std::string_view name, SurveyHeader& header, bool refuseGridded,
                          const HeaderVisit& visit) {
  RecordFile check;
  if (!check.openExisting(name)) return {InputVerdict::doesNotExist, false, {}};
  bool errorFlag = false;
  bool endFlag = false;
  RDHEAD(check, header, errorFlag, endFlag);
  if (!errorFlag) {
    if (isRefusedGrid(header, endFlag, refuseGridded)) return {InputVerdict::gridded, false, std::string(name)};
    if (visit && !endFlag) visit(name, header);
    return {};
  }
  // Not a survey header: a list of survey file names, one per record.
  check.rewind();
  std::string_view record;
  while (check.nextRecord(record)) {
    const FixedText<80> listed(record);
    const std::string_view listedName = listed.view().substr(0, static_cast<std::size_t>(LLEN(listed.view())));
    const InputVerdict verdict = checkListed(listedName, header, refuseGridded, visit);
    if (verdict != InputVerdict::accepted) return refusal(verdict, listedName);
  }
  if (check.readFailed()) return refusal(InputVerdict::listUnreadable, {});
  return {InputVerdict::accepted, true, {}};
}

}  // namespace karven
