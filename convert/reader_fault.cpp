// describeReaderFault: the sentence saying where in the file a reader stopped, and why.
#include "convert/reader_fault.h"

namespace karven {

std::string describeReaderFault(const ReaderFault& fault) {
  std::string text(fault.name);
  text += fault.surveyLine > 0 ? ": survey line " + std::to_string(fault.surveyLine) : ": survey header";
  text += " (record " + std::to_string(fault.record) + "): ";
  text += fault.what;
  return text;
}

}  // namespace karven
