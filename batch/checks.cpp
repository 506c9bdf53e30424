// Each input checked as the form checks it, and the output created new, each refusal in the form's words.
#include "batch/checks.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "convert/input_check.h"
#include "convert/messages.h"
#include "records/record_file.h"

namespace karven {

namespace {

std::string refusal(std::string_view file, std::string_view reason) {
  std::string text(file);
  text.append(": ").append(reason);
  return text;
}

void refuse(BatchProgress& progress, std::string_view file, std::string_view reason) {
  progress.diagnostic(refusal(file, reason));
}

// The words for a file that is there and does not open, and the system's reason.
std::string cannotOpen(int error) {
  if (error == EISDIR) return std::string(kDirectoryNotFile);
  return std::string(kFileCannotBeRead) + " - " + std::strerror(error);
}

// The batch tool's rules: whole listed names, and gridded survey files
// refused as the conversion would not convert them.
constexpr InputRules kBatchRules{.refuseGridded = true, .wholeListedNames = true};

// The words of the check's refusal; empty when it accepted.
std::string refusalOf(std::string_view file, const InputCheck& check) {
  const std::string& listed = check.about;
  switch (check.verdict) {
    case InputVerdict::accepted:
      return {};
    case InputVerdict::doesNotExist:
      return refusal(file, kFileDoesNotExist);
    case InputVerdict::cannotBeRead:
      return refusal(file, cannotOpen(check.error));
    case InputVerdict::listedNameTooLong:
      return refusal(file, "listed name longer than 50 characters: " + listed);
    case InputVerdict::listedDoesNotExist:
      return refusal(listed, std::string(kFileDoesNotExist) + " (listed in " + std::string(file) + ")");
    case InputVerdict::listedCannotBeRead:
      return refusal(listed, cannotOpen(check.error) + " (listed in " + std::string(file) + ")");
    case InputVerdict::damagedHeader:
    case InputVerdict::damagedFirstRecord: {
      // Taken for a list, its records would each have been looked for as a file.
      const std::string_view words = check.verdict == InputVerdict::damagedHeader ? kDamagedHeader : kDamagedFirstRecord;
      return refusal(file, std::string(words) + ": taken for a list, its record \"" + listed + "\" names no file");
    }
    case InputVerdict::listedInvalid:
      // The form's message, cut as the form cuts it.
      return refusal(file, (std::string(kInvalidInputFile) + listed).substr(0, 80));
    case InputVerdict::gridded:
      return refusal(listed, kGriddedRefused);
    case InputVerdict::listUnreadable:
      return refusal(file, "cannot be read");
    case InputVerdict::notASurvey:
      return refusal(file, "no longer a survey file: changed since its folder was read");
  }
  return {};
}

}  // namespace

std::string inputRefusal(std::string_view file, SurveyHeader& header, const HeaderVisit& visit) {
  return refusalOf(file, checkInputFile(file, header, kBatchRules, visit));
}

std::string folderInputRefusal(std::string_view name, const std::string& hostPath, SurveyHeader& header,
                               const HeaderVisit& visit) {
  return refusalOf(name, checkFolderFile(name, hostPath, header, kBatchRules, visit));
}

bool checkInput(std::string_view name, SurveyHeader& header, BatchProgress& progress, const HeaderVisit& visit) {
  const std::string refused = inputRefusal(name, header, visit);
  if (refused.empty()) return true;
  progress.diagnostic(refused);
  return false;
}

bool checkInputs(std::span<const std::string> names, SurveyHeader& header, BatchProgress& progress,
                 const HeaderVisit& visit) {
  bool allAccepted = true;
  for (const std::string& name : names) {
    if (!checkInput(name, header, progress, visit)) allAccepted = false;
  }
  return allAccepted;
}

bool createOutput(std::string_view name, RecordFile& output, BatchProgress& progress) {
  if (output.createNew(name)) return true;
  refuseOutput(name, progress);
  return false;
}

void refuseOutput(std::string_view name, BatchProgress& progress) {
  // The form's words, and why, which the form has no room for.
  const int error = errno;
  if (error == EISDIR) {
    refuse(progress, name, kDirectoryNotFile);
    return;
  }
  refuse(progress, name,
         std::string(kFileCannotBeCreated) + ": " + (error == EEXIST ? "it exists already" : std::strerror(error)));
}

}  // namespace karven
