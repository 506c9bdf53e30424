// WRPROC, WRSCHD and WRLINE: the line figures and header values rendered into their fields and redrawn.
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
  PUTF<kF10_1>(s, kScreen, 24, h.sampleInterval[0]);
  PUTF<kF10_1>(s, kScreen, 25, h.sampleInterval[1]);
  PUTF<kF10_1>(s, kScreen, 26, h.sampleInterval[2]);
  PUTF<kF10_1>(s, kScreen, 28, h.gridReference[0]);
  PUTF<kF10_1>(s, kScreen, 29, h.gridReference[1]);
  PUTF<kF10_1>(s, kScreen, 30, h.gridReference[2]);
  PUTF<kF10_1>(s, kScreen, 8, h.baseLevel);
  redraw(s, 11, 30);
  SCRFLD(s, kScreen, 8);
}

void WRLINE(ScreenLibrary& s, const LineFigures& b) {
  PUTI(s, kScreen, 32, kI5, b.lineCount);
  PUTF<kF5_1>(s, kScreen, 33, b.lineDirection);
  PUTF<kF8_1>(s, kScreen, 35, b.startX);
  PUTF<kF8_1>(s, kScreen, 36, b.startY);
  PUTF<kF8_1>(s, kScreen, 38, b.endX);
  PUTF<kF8_1>(s, kScreen, 39, b.endY);
  PUTF<kF7_4>(s, kScreen, 40, b.lineParameter);
  PUTI(s, kScreen, 41, kI7, b.readingCount);
  PUTI(s, kScreen, 42, kI5, b.noteCount);
  PUTI(s, kScreen, 43, kI5, b.distanceCount);
  redraw(s, 32, 43);
}

}  // namespace karven
