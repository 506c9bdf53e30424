#include "interactive/parameter_validation.h"

#include <cerrno>
#include <memory>
#include <string>

#include "convert/file_name.h"
#include "convert/input_check.h"
#include "convert/messages.h"
#include "platform/stop.h"
#include "screen/field_values.h"

namespace karven {
namespace {

constexpr std::int32_t kInputFirst = 3;
constexpr std::int32_t kInputLast = 7;
constexpr std::int32_t kBaseLevelField = 8;
constexpr std::int32_t kOutputField = 9;
constexpr std::string_view kNameTooLong = "File name longer than 50 characters";

// A file that is there and does not open: a directory says so, anything
// else (permissions) that it cannot be read.
std::string_view cannotOpen(int error) { return error == EISDIR ? kDirectoryNotFile : kFileCannotBeRead; }

// The run keeps a name in 50 characters and the conversion opens it by them:
// a longer one would pass here and then be skipped, or not be found.
bool fitsFileName(std::string_view name) { return LLEN(name) <= FileName::length; }

bool hasPoint(const ValueBuffer& v) { return v.view().find('.') != std::string_view::npos; }

// The text up to its last non-blank, then the extension, blank-padded (cut) to 80.
void addExtension(ValueBuffer& v, std::int32_t& pos, std::string_view extension) {
  std::string name(v.trimmed());
  name += extension;
  v.assign(name);
  pos += 4;
}

void displayOnly(KarvenRun& run, bool& valid) {
  SCEROR(run.screen, "Field cannot be altered - Display Only");
  valid = false;
}

// A "?" asks for the field's help text; any other name must be one of a
// file, gets its default extension and must fit the run's 50 characters.
// False when refused.
bool completeFileName(KarvenRun& run, ValueBuffer& value, std::int32_t& pos, std::string_view help,
                      std::string_view extension) {
  if (value[0] == '?') {
    SCEROR(run.screen, help);
    return false;
  }
  if (const std::string_view refusal = refusalOfFileName(value.view()); !refusal.empty()) {
    SCEROR(run.screen, refusal);
    return false;
  }
  if (!hasPoint(value)) addExtension(value, pos, extension);
  if (!fitsFileName(value.view())) {
    SCEROR(run.screen, kNameTooLong);
    return false;
  }
  return true;
}

void checkInputFile(KarvenRun& run, bool& valid, std::int32_t field, ValueBuffer& value, std::int32_t& pos) {
  valid = false;
  if (!completeFileName(run, value, pos, "Name of file to be appended", ".KUV")) return;
  const InputCheck check = checkInputFile(value.view(), run.header, false);
  if (check.verdict == InputVerdict::doesNotExist) {
    SCEROR(run.screen, kFileDoesNotExist);
    return;
  }
  if (check.verdict == InputVerdict::cannotBeRead) {
    SCEROR(run.screen, cannotOpen(check.error));
    return;
  }
  run.parameters.inputNames[static_cast<std::size_t>(field - kInputFirst)].assign(value.view());
  // A list's check shows its status message while the listed files are read.
  if (check.isList) SCRMSG(run.screen, 1);
  // The listed name as the form reads it: 80 columns, blank-padded.
  const FixedText<80> listed(check.about);
  switch (check.verdict) {
    case InputVerdict::accepted:
      run.parameters.baseStationLevel = run.header.baseLevel;
      run.parameters.inputsAccepted = true;
      valid = true;
      return;
    case InputVerdict::listedNameTooLong:
      SCEROR(run.screen, (std::string(kNameTooLong) + " - " + std::string(listed.view())).substr(0, 80));
      run.parameters.inputsAccepted = false;
      return;
    case InputVerdict::listedDoesNotExist:
      SCEROR(run.screen, kFileDoesNotExist);
      return;
    case InputVerdict::listedCannotBeRead:
      SCEROR(run.screen, cannotOpen(check.error));
      return;
    case InputVerdict::damagedHeader:
      SCEROR(run.screen, kDamagedHeader);
      return;
    case InputVerdict::damagedFirstRecord:
      SCEROR(run.screen, kDamagedFirstRecord);
      return;
    case InputVerdict::listedInvalid:
      SCEROR(run.screen, (std::string(kInvalidInputFile) + std::string(listed.view())).substr(0, 80));
      run.parameters.inputsAccepted = false;
      return;
    case InputVerdict::listUnreadable:
      stopRun("cannot read list file " + std::string(value.trimmed()));
    case InputVerdict::doesNotExist:
    case InputVerdict::cannotBeRead:
    case InputVerdict::gridded:
      // Not given with gridded files accepted; the name's own refusal is above.
      return;
  }
}

void checkOutputFile(KarvenRun& run, bool& valid, ValueBuffer& value, std::int32_t& pos) {
  valid = false;
  if (!completeFileName(run, value, pos, "File for Appended Output", ".XYZ")) return;
  // A new file only: nothing that exists is ever overwritten. It stays open
  // for the conversion, which never opens it again by its name. A file
  // created for a name accepted before stays as it is, empty.
  auto created = std::make_unique<RecordFile>();
  if (!created->createNew(value.view())) {
    SCEROR(run.screen, created->openError() == EISDIR ? kDirectoryNotFile : kFileCannotBeCreated);
    return;
  }
  run.output = std::move(created);
  run.parameters.outputName.assign(value.view());
  run.parameters.outputAccepted = true;
  valid = true;
}

void checkReal(KarvenRun& run, bool& valid, const ValueBuffer& value, float& target, std::string_view message) {
  bool errorFlag = false;
  SCREAL(value.view(), target, errorFlag);
  if (errorFlag) SCEROR(run.screen, message);
  valid = !errorFlag;
}

template <std::size_t N>
void storeText(bool& valid, const ValueBuffer& value, FixedText<N>& target) {
  target.assign(value.trimmed());
  valid = true;
}

}  // namespace

void SCVAL(KarvenRun& run, bool& valid, bool newEntry, std::int32_t screen, std::int32_t field,
           ValueBuffer& value, std::int32_t& pos) {
  (void)newEntry;
  (void)screen;
  SurveyHeader& h = run.header;
  if (field >= kInputFirst && field <= kInputLast) return checkInputFile(run, valid, field, value, pos);
  switch (field) {
    case kBaseLevelField:
      return checkReal(run, valid, value, run.parameters.baseStationLevel, "Enter Required Base Station Level");
    case kOutputField:
      return checkOutputFile(run, valid, value, pos);
    case 12: return storeText(valid, value, h.logFile);
    case 14: return storeText(valid, value, h.baseFile);
    case 15: return storeText(valid, value, h.flight);
    case 16: return storeText(valid, value, h.operatorName);
    case 17: return storeText(valid, value, h.location);
    case 18: return storeText(valid, value, h.surveyId);
    case 19: return storeText(valid, value, h.objective);
    case 21: return storeText(valid, value, h.date);
    case 28: return checkReal(run, valid, value, h.gridReference[0], "Enter AMG easting of local grid origin");
    case 29: return checkReal(run, valid, value, h.gridReference[1], "Enter AMG northing of local grid origin");
    case 30: return checkReal(run, valid, value, h.gridReference[2], "Enter magnetic bearing of local grid north");
    default:
      // Every other field, those past 43 included, only shows values.
      return displayOnly(run, valid);
  }
}

void installParameterValidation(KarvenRun& run) {
  run.screen.SCVAL = [&run](bool& valid, bool newEntry, std::int32_t screen, std::int32_t field, ValueBuffer& value,
                            std::int32_t& pos) { SCVAL(run, valid, newEntry, screen, field, value, pos); };
}

}  // namespace karven
