#pragma once
// Keeps the parameter screen's progress fields up to date while the files
// convert: the line figures, the header values, and their reset to zero.
#include "convert/conversion_observer.h"
#include "screen/screen_library.h"
#include "survey/survey_header.h"

namespace karven {

// The line count and the buffer's three counts.
void WRPROC(ScreenLibrary& screen, const LineFigures& figures);
// The header's values, the base level among them.
void WRSCHD(ScreenLibrary& screen, const SurveyHeader& header);
// Every figure of the line read last.
void WRLINE(ScreenLibrary& screen, const LineFigures& figures);

}  // namespace karven
