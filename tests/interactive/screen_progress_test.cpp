// How the figures of the lines read are paced onto the screen.
#include "interactive/screen_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/interactive/run_fixture.h"

namespace karven {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::AppFixture;

class LinePacing : public ::testing::Test, protected AppFixture {};

// The console sends when its buffer fills; a survey whose lines each take a
// while must still show every line's figures without waiting for that.
TEST_F(LinePacing, ALineReadAFrameAfterTheLastIsSentAtOnce) {
  ScreenProgress progress(run.screen, console);
  LineFigures figures;
  figures.lineCount = 1;
  progress.lineRead(figures);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  figures.lineCount = 2;
  const std::size_t flushesBefore = console.flushedAt().size();
  progress.lineRead(figures);
  ASSERT_EQ(console.flushedAt().size(), flushesBefore + 1);
  EXPECT_EQ(console.flushedAt().back(), console.output().size()) << "the second line's figures were held back";
}

// Lines read in quick succession are left to the buffer: a send per line
// would cost a survey of short lines more than converting them.
TEST_F(LinePacing, LinesReadInQuickSuccessionAreNotSentOneByOne) {
  ScreenProgress progress(run.screen, console);
  LineFigures figures;
  const std::size_t flushesBefore = console.flushedAt().size();
  const auto start = Clock::now();
  for (std::int32_t line = 1; line <= 2000; ++line) {
    figures.lineCount = line;
    progress.lineRead(figures);
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_LE(static_cast<long long>(console.flushedAt().size() - flushesBefore), elapsed / 20 + 1);
}

}  // namespace
}  // namespace karven
