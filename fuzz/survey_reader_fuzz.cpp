// Arbitrary bytes as a survey file: the header, then line after line until
// the readers report the end or an error. Any input must end that way,
// without a crash, a hang or a touch outside the line buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/stop.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/rddata.h"
#include "survey/rdhead.h"
#include "survey/survey_header.h"

namespace {

class DiscardMessages final : public karven::ReaderMessages {
 public:
  void readerMessage(std::string_view) override {}
};

// Every call that reads a line takes at least one record.
std::size_t recordBound(std::string_view text) {
  std::size_t records = 1;
  for (char c : text) records += (c == '\n' || c == '\r') ? 1 : 0;
  return records + 1;
}

}  // namespace

// Undefined behaviour is a finding too, not just a warning in the log.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  karven::RecordFile file;
  file.openText(text, "fuzz.kuv");
  karven::SurveyHeader header;
  auto buffer = std::make_unique<karven::LineBuffer>();
  DiscardMessages messages;
  try {
    bool errorFlag = false, endFlag = false;
    karven::RDHEAD(file, header, errorFlag, endFlag);
    if (errorFlag || endFlag) return 0;
    const std::size_t bound = recordBound(text);
    for (std::size_t calls = 0; !errorFlag && !endFlag; ++calls) {
      if (calls > bound) std::abort();  // a call that reads nothing would loop for ever
      karven::RDDATA(file, header, *buffer, messages, errorFlag, endFlag);
    }
  } catch (const karven::Stop&) {
    return 0;
  }
  return 0;
}
