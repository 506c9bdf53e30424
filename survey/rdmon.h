#pragma once
// The monitor definition reader, RDMON, and the file's built-in name.
#include <cstdint>
#include <string_view>

#include "platform/terminal_type.h"
#include "records/fixed_text.h"
#include "records/record_file.h"

namespace karven {

inline constexpr const char* kMonitorDefinitionFile = "\\KUV\\MONDEF.SYS";

// Terminal type and display type from the monitor definition file (by
// default the one under the working directory); VT100 and EGA when the file
// is missing, and for a name that is no type.
void RDMON(RecordFile& file, TerminalType& terminalType, std::int32_t& displayType,
           FixedText<10>& displayName, std::string_view fileName = kMonitorDefinitionFile);

}  // namespace karven
