#include "interactive/progress_display.h"

#include "interactive/karven_run.h"
#include "screen/field_values.h"

namespace karven {
namespace {

constexpr std::int32_t kScreen = kParameterScreen;

// Read once, as the program is built: these go out for every line.
constexpr NumberFormat kI5{"(I5)"};
constexpr NumberFormat kI7{"(I7)"};
constexpr NumberFormat kF5_1{"(F5.1)"};
constexpr NumberFormat kF7_4{"(F7.4)"};
constexpr NumberFormat kF8_1{"(F8.1)"};
constexpr NumberFormat kF10_1{"(F10.1)"};

template <std::size_t N>
void putText(ScreenLibrary& s, std::int32_t field, const FixedText<N>& text) {
  SCPUTF(s, kScreen, field, text.view(), LLEN(text.view()));
}

void redraw(ScreenLibrary& s, std::int32_t first, std::int32_t last) { redrawFields(s, kScreen, first, last); }

}  // namespace

void WRPROC(ScreenLibrary& s, const LineFigures& b) {
  PUTI(s, kScreen, 32, kI5, b.lineCount);
  PUTI(s, kScreen, 41, kI7, b.readingCount);
  PUTI(s, kScreen, 42, kI5, b.noteCount);
  PUTI(s, kScreen, 43, kI5, b.distanceCount);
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
  PUTF(s, kScreen, 24, kF10_1, h.sampleInterval[0]);
  PUTF(s, kScreen, 25, kF10_1, h.sampleInterval[1]);
  PUTF(s, kScreen, 26, kF10_1, h.sampleInterval[2]);
  PUTF(s, kScreen, 28, kF10_1, h.gridReference[0]);
  PUTF(s, kScreen, 29, kF10_1, h.gridReference[1]);
  PUTF(s, kScreen, 30, kF10_1, h.gridReference[2]);
  PUTF(s, kScreen, 8, kF10_1, h.baseLevel);
  redraw(s, 11, 30);
  SCRFLD(s, kScreen, 8);
}

void WRLINE(ScreenLibrary& s, const LineFigures& b) {
  PUTI(s, kScreen, 32, kI5, b.lineCount);
  PUTF(s, kScreen, 33, kF5_1, b.lineDirection);
  PUTF(s, kScreen, 35, kF8_1, b.startX);
  PUTF(s, kScreen, 36, kF8_1, b.startY);
  PUTF(s, kScreen, 38, kF8_1, b.endX);
  PUTF(s, kScreen, 39, kF8_1, b.endY);
  PUTF(s, kScreen, 40, kF7_4, b.lineParameter);
  PUTI(s, kScreen, 41, kI7, b.readingCount);
  PUTI(s, kScreen, 42, kI5, b.noteCount);
  PUTI(s, kScreen, 43, kI5, b.distanceCount);
  redraw(s, 32, 43);
}

}  // namespace karven
