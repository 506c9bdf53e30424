// Arbitrary bytes as a table of per-file settings, then the settings it gives
// survey names of each form. Any input must be read or refused in one line,
// without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/settings_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<karven::SettingsTable> table = karven::settingsTableFromText("fuzz.csv", text, error);
  if (!table) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const karven::SurveySettings commandLine{karven::AmgGrid{karven::AmgDatum::agd66, 55}, {}};
  for (const std::string_view name : {"HILL1.KUV", "1988/HILL1.KUV", "C:\\1988\\hill1.kuv", "./a/b/CREEK", "[x]*?"}) {
    const karven::FileSettings found = karven::settingsFor(*table, name, commandLine);
    if (found.line < 0 || !found.refusal.empty()) std::abort();
  }
  return 0;
}
