#pragma once
#include <cstdint>

#include "records/fixed_text.h"
#include "records/record_file.h"

namespace karven {

inline constexpr const char* kMonitorDefinitionFile = "\\KUV\\MONDEF.SYS";

// Terminal type (1 VT100, 2 VT52, 3 ADM) and display type from the monitor
// definition file; defaults when the file is missing.
void RDMON(RecordFile& file, std::int32_t& terminalType, std::int32_t& displayType,
           FixedText<10>& displayName);

}  // namespace karven
