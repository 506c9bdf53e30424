// SCVAL field by field: input and list names, the output created new, reals and texts stored into the run.
#include "interactive/parameter_validation.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "convert/file_name.h"
#include "convert/input_check.h"
#include "convert/messages.h"
#include "platform/created_file.h"
#include "platform/stop.h"
#include "screen/field_values.h"

namespace karven {
namespace {

constexpr std::int32_t kInputFirst = 3;
constexpr std::int32_t kInputLast = 7;
constexpr std::int32_t kBaseLevelField = 8;
constexpr std::int32_t kOutputField = 9;
constexpr std::string_view kNameTooLong = "File name longer than 50 characters";

// The run keeps a name in 50 characters and the conversion opens it by them:
// a longer one would pass here and then be skipped, or not be found.
bool fitsFileName(std::string_view name) { return LLEN(name) <= FileName::length; }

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

enum class NameCompletion { help, refused, complete };

// A "?" asks for the field's help text; any other name must be one of a
// file, gets its default extension and must fit the run's 50 characters.
NameCompletion completeFileName(KarvenRun& run, ValueBuffer& value, std::int32_t& pos, std::string_view help,
                                std::string_view extension) {
  if (value[0] == '?') {
    SCEROR(run.screen, help);
    return NameCompletion::help;
  }
  if (const std::string_view refusal = refusalOfFileName(value.view()); !refusal.empty()) {
    SCEROR(run.screen, refusal);
    return NameCompletion::refused;
  }
  if (!hasOwnExtension(value.trimmed())) addExtension(value, pos, extension);
  if (!fitsFileName(value.view())) {
    SCEROR(run.screen, kNameTooLong);
    return NameCompletion::refused;
  }
  return NameCompletion::complete;
}

// A refused value takes the place of the one before it, which then no longer
// stands: the field is shown empty, as it counts for nothing now.
void emptyField(KarvenRun& run, std::int32_t field) { SCPUTF(run.screen, kParameterScreen, field, {}, 0); }

// The reason with the listed name as the form reads it: 80 columns,
// blank-padded, cut to 80.
std::string aboutListed(std::string_view reason, const std::string& listed) {
  return (std::string(reason) + std::string(FixedText<80>(listed).view())).substr(0, 80);
}

// A file that is there and does not open: a directory says so, anything
// else (permissions) that it cannot be read.
std::string_view cannotOpen(int error) { return error == EISDIR ? kDirectoryNotFile : kFileCannotBeRead; }

// What the error line says of a refused input.
std::string refusalOf(const InputCheck& check) {
  switch (check.verdict) {
    case InputVerdict::doesNotExist:
      return std::string(kFileDoesNotExist);
    case InputVerdict::cannotBeRead:
      return std::string(cannotOpen(check.error));
    case InputVerdict::listedCannotBeRead:
      return aboutListed(std::string(cannotOpen(check.error)) + " - ", check.about);
    case InputVerdict::damagedHeader:
      return std::string(kDamagedHeader);
    case InputVerdict::damagedFirstRecord:
      return std::string(kDamagedFirstRecord);
    case InputVerdict::listedNameTooLong:
      return aboutListed(std::string(kNameTooLong) + " - ", check.about);
    case InputVerdict::listedDoesNotExist:
      // The listed name, not the list's: the list is there, what it names is not.
      return aboutListed(std::string(kFileDoesNotExist) + " - ", check.about);
    case InputVerdict::listedInvalid:
      return aboutListed(kInvalidInputFile, check.about);
    case InputVerdict::accepted:
    case InputVerdict::listUnreadable:
    case InputVerdict::gridded:
    case InputVerdict::notASurvey:
      // Accepted, or stopped, before; gridded files are not refused here, nor folders read.
      break;
  }
  return {};
}

void checkInputFile(KarvenRun& run, bool& valid, std::int32_t field, ValueBuffer& value, std::int32_t& pos) {
  valid = false;
  FileName& entry = run.parameters.inputNames[static_cast<std::size_t>(field - kInputFirst)];
  const NameCompletion completion = completeFileName(run, value, pos, "Name of file to be appended", ".KUV");
  if (completion == NameCompletion::help) return;
  if (completion == NameCompletion::complete) {
    const InputCheck check = checkInputFile(value.view(), run.header, {});
    // A list's check shows its status message while the listed files are read.
    if (check.isList) SCRMSG(run.screen, 1);
    if (check.verdict == InputVerdict::accepted) {
      entry.assign(value.view());
      run.parameters.baseStationLevel = run.header.baseLevel;
      valid = true;
      return;
    }
    if (check.verdict == InputVerdict::listUnreadable) stopRun("cannot read list file " + std::string(value.trimmed()));
    const std::string refusal = refusalOf(check);
    if (!refusal.empty()) SCEROR(run.screen, refusal);
  }
  entry.clear();
  emptyField(run, field);
}

void checkOutputFile(KarvenRun& run, bool& valid, ValueBuffer& value, std::int32_t& pos) {
  valid = false;
  const NameCompletion completion = completeFileName(run, value, pos, "File for Appended Output", ".XYZ");
  if (completion == NameCompletion::help) return;
  FileName& output = run.parameters.outputName;
  if (completion == NameCompletion::complete) {
    // The name accepted before, typed again: still the empty file this run made.
    if (run.createdOutput && run.createdOutput->isNamedBy(value.view())) {
      output.assign(value.view());
      valid = true;
      return;
    }
    // A new file only: nothing that exists is ever overwritten. The
    // conversion writes into it through the descriptor that created it.
    if (std::optional<platform::CreatedFile> created = platform::CreatedFile::create(value.view())) {
      discardCreatedOutput(run);  // the name this one replaces
      run.createdOutput = std::move(created);
      output.assign(value.view());
      valid = true;
      return;
    }
    SCEROR(run.screen, errno == EISDIR ? kDirectoryNotFile : kFileCannotBeCreated);
  }
  discardCreatedOutput(run);
  output.clear();
  emptyField(run, kOutputField);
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
