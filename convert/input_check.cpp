// checkInputFile: a survey header read, or every name of a list opened and its header read.
#include "convert/input_check.h"

#include <cerrno>
#include <cstdint>
#include <optional>

#include "convert/file_name.h"
#include "records/fixed_text.h"
#include "records/record_file.h"
#include "survey/rdhead.h"

namespace karven {

namespace {

// The records a damaged survey's header block would be among.
constexpr std::int32_t kHeaderRecordsLookedAt = 64;

InputCheck refusal(InputVerdict verdict, std::string_view about, int error = 0) {
  return {verdict, true, std::string(about), error};
}

bool isRefusedGrid(const SurveyHeader& header, bool endFlag, bool refuseGridded) {
  return refuseGridded && !endFlag && header.isGridded;
}

// No such file, as against one that is there and cannot be opened.
bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

// A header record: a 15-character key "# NAME       : ", then its value.
bool looksLikeHeaderRecord(std::string_view record) {
  return record.size() >= 15 && record.starts_with("# ") && record.substr(13, 2) == ": ";
}

// The number of the first header record among the first records of a file
// whose header was refused, 0 for none: such a file is a damaged survey.
std::int32_t firstHeaderRecord(RecordFile& file, std::string& record) {
  std::string_view next;
  for (std::int32_t number = 1; number <= kHeaderRecordsLookedAt && file.nextRecord(next); ++number) {
    if (looksLikeHeaderRecord(next)) {
      record.assign(next.substr(0, static_cast<std::size_t>(LLEN(next))));
      return number;
    }
  }
  return 0;
}

// One listed name, opened on a connection of its own.
InputVerdict checkListed(std::string_view listed, std::string_view list, SurveyHeader& header, InputRules rules,
                         const HeaderVisit& visit, int& error) {
  // The form's run takes a listed name by its first 50 characters: a longer
  // one would be checked under one name and converted under another.
  if (!rules.wholeListedNames && LLEN(listed) > FileName::length) return InputVerdict::listedNameTooLong;
  RecordFile input;
  if (!input.openExisting(listed)) {
    error = input.openError();
    return isMissing(error) ? InputVerdict::listedDoesNotExist : InputVerdict::listedCannotBeRead;
  }
  bool errorFlag = false;
  bool endFlag = false;
  RDHEAD(input, header, errorFlag, endFlag);
  if (errorFlag) return InputVerdict::listedInvalid;
  if (isRefusedGrid(header, endFlag, rules.refuseGridded)) return InputVerdict::gridded;
  if (visit) visit({listed, input.hostPath(), list, header, endFlag, &input});
  return InputVerdict::accepted;
}

InputCheck notOpened(const RecordFile& check) {
  const int error = check.openError();
  return {isMissing(error) ? InputVerdict::doesNotExist : InputVerdict::cannotBeRead, false, {}, error};
}

// The file named by name, open at its start, as a survey file: its header
// read, or, when refused, a damaged survey's refusal if its first records
// are a survey header's after all; none when they are not.
std::optional<InputCheck> checkSurvey(RecordFile& check, std::string_view name, SurveyHeader& header, InputRules rules,
                                      const HeaderVisit& visit) {
  bool errorFlag = false;
  bool endFlag = false;
  RDHEAD(check, header, errorFlag, endFlag);
  if (!errorFlag) {
    if (isRefusedGrid(header, endFlag, rules.refuseGridded)) {
      return InputCheck{InputVerdict::gridded, false, std::string(name)};
    }
    if (visit) visit({name, check.hostPath(), {}, header, endFlag, &check});
    return InputCheck{};
  }
  check.rewind();
  std::string headerRecord;
  if (const std::int32_t number = firstHeaderRecord(check, headerRecord); number > 0) {
    return refusal(number == 1 ? InputVerdict::damagedHeader : InputVerdict::damagedFirstRecord, headerRecord);
  }
  return std::nullopt;
}

}  // namespace

InputCheck checkInputFile(std::string_view name, SurveyHeader& header, InputRules rules,
                          const HeaderVisit& visit) {
  RecordFile check;
  if (!check.openExisting(name)) return notOpened(check);
  if (std::optional<InputCheck> survey = checkSurvey(check, name, header, rules, visit)) return *survey;
  // Not a survey header: a list of survey file names, one per record.
  check.rewind();
  std::string_view record;
  while (check.nextRecord(record)) {
    const FixedText<80> listed(record);
    const std::string_view read = rules.wholeListedNames ? record : listed.view();
    const std::string_view listedName = read.substr(0, static_cast<std::size_t>(LLEN(read)));
    int error = 0;
    const InputVerdict verdict = checkListed(listedName, name, header, rules, visit, error);
    if (verdict != InputVerdict::accepted) return refusal(verdict, listedName, error);
  }
  if (check.readFailed()) return refusal(InputVerdict::listUnreadable, {});
  return {InputVerdict::accepted, true, {}};
}

InputCheck checkFolderFile(std::string_view name, const std::string& hostPath, SurveyHeader& header,
                           InputRules rules, const HeaderVisit& visit) {
  RecordFile check;
  if (!check.openHostFile(hostPath, name)) return notOpened(check);
  // An empty file is no survey file here, though named it would convert as one with nothing in it.
  std::string_view first;
  if (!check.nextRecord(first)) {
    return {check.readFailed() ? InputVerdict::cannotBeRead : InputVerdict::notASurvey, false, std::string(name),
            check.readFailed() ? EIO : 0};
  }
  check.rewind();
  if (std::optional<InputCheck> survey = checkSurvey(check, name, header, rules, visit)) return *survey;
  return {InputVerdict::notASurvey, false, std::string(name)};
}

}  // namespace karven
