#include "interactive/progress_display.h"

#include "screen/field_values.h"

namespace karven {
namespace {

constexpr std::int32_t kScreen = kParameterScreen;

template <std::size_t N>
void putText(KarvenRun& run, std::int32_t field, const FixedText<N>& text) {
  SCPUTF(run.screen, kScreen, field, text.view(), LLEN(text.view()));
}

void redraw(KarvenRun& run, std::int32_t first, std::int32_t last) {
  for (std::int32_t field = first; field <= last; ++field) SCRFLD(run.screen, kScreen, field);
}

}  // namespace

void WRPROC(KarvenRun& run) {
  ScreenLibrary& s = run.screen;
  const LineBuffer& b = *run.buffer;
  PUTI(s, kScreen, 32, "(I5)", run.state.lineCount);
  PUTI(s, kScreen, 41, "(I7)", b.readingCount);
  PUTI(s, kScreen, 42, "(I5)", b.noteCount);
  PUTI(s, kScreen, 43, "(I5)", b.distanceCount);
  for (std::int32_t field : {32, 41, 42, 43}) SCRFLD(s, kScreen, field);
}

void WRSCHD(KarvenRun& run) {
  ScreenLibrary& s = run.screen;
  const SurveyHeader& h = run.header;
  putText(run, 11, h.acquisition);
  putText(run, 12, h.logFile);
  putText(run, 13, h.recovery);
  putText(run, 14, h.baseFile);
  putText(run, 15, h.flight);
  putText(run, 16, h.operatorName);
  putText(run, 17, h.location);
  putText(run, 18, h.surveyId);
  putText(run, 19, h.objective);
  putText(run, 20, h.acqMode);
  putText(run, 21, h.date);
  putText(run, 22, h.surMode);
  PUTF(s, kScreen, 24, "(F10.1)", h.sampleInterval[0]);
  PUTF(s, kScreen, 25, "(F10.1)", h.sampleInterval[1]);
  PUTF(s, kScreen, 26, "(F10.1)", h.sampleInterval[2]);
  PUTF(s, kScreen, 28, "(F10.1)", h.gridReference[0]);
  PUTF(s, kScreen, 29, "(F10.1)", h.gridReference[1]);
  PUTF(s, kScreen, 30, "(F10.1)", h.gridReference[2]);
  PUTF(s, kScreen, 8, "(F10.1)", h.baseLevel);
  redraw(run, 11, 30);
  SCRFLD(s, kScreen, 8);
}

void WRLINE(KarvenRun& run) {
  ScreenLibrary& s = run.screen;
  const LineBuffer& b = *run.buffer;
  PUTI(s, kScreen, 32, "(I5)", run.state.lineCount);
  PUTF(s, kScreen, 33, "(F5.1)", b.lineDirection);
  PUTF(s, kScreen, 35, "(F8.1)", b.startX);
  PUTF(s, kScreen, 36, "(F8.1)", b.startY);
  PUTF(s, kScreen, 38, "(F8.1)", b.endX);
  PUTF(s, kScreen, 39, "(F8.1)", b.endY);
  PUTF(s, kScreen, 40, "(F7.4)", b.lineParameter);
  PUTI(s, kScreen, 41, "(I7)", b.readingCount);
  PUTI(s, kScreen, 42, "(I5)", b.noteCount);
  PUTI(s, kScreen, 43, "(I5)", b.distanceCount);
  redraw(run, 32, 43);
}

}  // namespace karven
