#include "interactive/progress_display.h"

#include "interactive/karven_run.h"
#include "screen/field_values.h"

namespace karven {
namespace {

constexpr std::int32_t kScreen = kParameterScreen;

template <std::size_t N>
void putText(ScreenLibrary& s, std::int32_t field, const FixedText<N>& text) {
  SCPUTF(s, kScreen, field, text.view(), LLEN(text.view()));
}

void redraw(ScreenLibrary& s, std::int32_t first, std::int32_t last) {
  for (std::int32_t field = first; field <= last; ++field) SCRFLD(s, kScreen, field);
}

}  // namespace

void WRPROC(ScreenLibrary& s, const LineFigures& b) {
  PUTI(s, kScreen, 32, "(I5)", b.lineCount);
  PUTI(s, kScreen, 41, "(I7)", b.readingCount);
  PUTI(s, kScreen, 42, "(I5)", b.noteCount);
  PUTI(s, kScreen, 43, "(I5)", b.distanceCount);
  for (std::int32_t field : {32, 41, 42, 43}) SCRFLD(s, kScreen, field);
}

void WRSCHD(ScreenLibrary& s, const SurveyHeader& h) {
  putText(s, 11, h.acquisition);
  putText(s, 12, h.logFile);
  putText(s, 13, h.recovery);
  putText(s, 14, h.baseFile);
  putText(s, 15, h.flight);
  putText(s, 16, h.operatorName);
  putText(s, 17, h.location);
  putText(s, 18, h.surveyId);
  putText(s, 19, h.objective);
  putText(s, 20, h.acqMode);
  putText(s, 21, h.date);
  putText(s, 22, h.surMode);
  PUTF(s, kScreen, 24, "(F10.1)", h.sampleInterval[0]);
  PUTF(s, kScreen, 25, "(F10.1)", h.sampleInterval[1]);
  PUTF(s, kScreen, 26, "(F10.1)", h.sampleInterval[2]);
  PUTF(s, kScreen, 28, "(F10.1)", h.gridReference[0]);
  PUTF(s, kScreen, 29, "(F10.1)", h.gridReference[1]);
  PUTF(s, kScreen, 30, "(F10.1)", h.gridReference[2]);
  PUTF(s, kScreen, 8, "(F10.1)", h.baseLevel);
  redraw(s, 11, 30);
  SCRFLD(s, kScreen, 8);
}

void WRLINE(ScreenLibrary& s, const LineFigures& b) {
  PUTI(s, kScreen, 32, "(I5)", b.lineCount);
  PUTF(s, kScreen, 33, "(F5.1)", b.lineDirection);
  PUTF(s, kScreen, 35, "(F8.1)", b.startX);
  PUTF(s, kScreen, 36, "(F8.1)", b.startY);
  PUTF(s, kScreen, 38, "(F8.1)", b.endX);
  PUTF(s, kScreen, 39, "(F8.1)", b.endY);
  PUTF(s, kScreen, 40, "(F7.4)", b.lineParameter);
  PUTI(s, kScreen, 41, "(I7)", b.readingCount);
  PUTI(s, kScreen, 42, "(I5)", b.noteCount);
  PUTI(s, kScreen, 43, "(I5)", b.distanceCount);
  redraw(s, 32, 43);
}

}  // namespace karven
