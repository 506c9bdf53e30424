#pragma once
// Running a loaded screen as a form: the loop over its fields, and one visit
// of a field with the validation of what was entered.
#include <cstdint>

#include "screen/field_exit.h"
#include "screen/screen_library.h"

namespace karven {

inline constexpr char kCriticalFieldMessage[] = "? critical field not entered";
inline constexpr char kScreenNotLoadedMessage[] =
    "?? Fatal error - Screen number has not been i  nitialised - Abort your run!";

// Runs the form from startField (outside 1..itemCount: item 1). quit is true
// when the form was abandoned or could not be run.
void SCFACC(ScreenLibrary& lib, std::int32_t screen, std::int32_t startField, bool newEntry,
            bool& quit);

// One visit of field item. exitCode comes in as the previous visit's and goes
// out as this visit's (never Stay); pos and valueBuffer are the entered value.
void SCAFLD(ScreenLibrary& lib, bool newEntry, std::int32_t screen, std::int32_t item,
            FieldExit& exitCode, std::int32_t& pos, ValueBuffer& valueBuffer);

}  // namespace karven
