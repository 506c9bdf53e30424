#pragma once
// The check of a name given as an input, shared by the parameter form and
// the batch tool: a survey file whose header reads, or a list file whose
// every listed name opens and has a header that reads. Each caller says the
// verdict in its own words.
#include <functional>
#include <string>
#include <string_view>

#include "records/record_file.h"
#include "survey/survey_header.h"

namespace karven {

enum class InputVerdict {
  accepted,
  doesNotExist,        // the name itself does not open: no such file
  cannotBeRead,        // the name itself does not open for another reason (error says why)
  listedNameTooLong,   // a listed name longer than a FileName holds, unless whole names are taken
  listedDoesNotExist,  // a listed name does not open: no such file
  listedCannotBeRead,  // a listed name does not open for another reason (error says why)
  listedInvalid,       // a listed file's header is refused
  damagedHeader,       // taken for a list, but its first record is a survey header's
  damagedFirstRecord,  // taken for a list, but a later record is a survey header's
  gridded,             // a gridded survey file, when gridded files are refused
  listUnreadable,      // the list file fails to read
  notASurvey,          // a folder's file is no survey file: no record, or none a survey header's
};

struct InputCheck {
  InputVerdict verdict = InputVerdict::accepted;
  bool isList = false;  // the name's own header was refused: it was read as a list
  std::string about;    // the listed (or gridded) name a verdict is about, as listed
  int error = 0;        // the system's reason a file did not open
};

// A survey header the check accepted, and where its file is: every survey
// file the conversion of the input would start.
struct SurveyVisit {
  std::string_view name;      // as given or listed
  std::string_view path;      // the file opened for it on the host
  std::string_view listedIn;  // the list that names it; empty when given itself
  const SurveyHeader& header;
  bool headerOnly = false;  // the file ends with its header: no line to read
  RecordFile* rest = nullptr;  // the file read to the end of its header, for a visitor that reads on
};
using HeaderVisit = std::function<void(const SurveyVisit& survey)>;

// What a caller takes beyond the parameter form's rules.
struct InputRules {
  bool refuseGridded = false;  // a gridded survey file, named or listed, ends the check
  // A listed name is its whole record, of any length, rather than the first
  // 80 characters the form's run reads, refused past the 50 it holds.
  bool wholeListedNames = false;
};

// header is left as the last header read.
InputCheck checkInputFile(std::string_view name, SurveyHeader& header, InputRules rules,
                          const HeaderVisit& visit = {});

// A file found in a folder, checked as a survey file named by name: opened
// by its host path as it stands, and never taken for a list; an empty file
// is none.
InputCheck checkFolderFile(std::string_view name, const std::string& hostPath, SurveyHeader& header,
                           InputRules rules, const HeaderVisit& visit = {});

}  // namespace karven
