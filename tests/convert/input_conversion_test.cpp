// The conversion of the input entries: survey and list files, skipped entries, reader faults, the output.
#include "convert/input_conversion.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "convert/input_check.h"
#include "platform/signals.h"
#include "tests/convert/fixture_directory.h"
#include "tests/convert/fixture_records.h"
#include "tests/convert/xyz_file.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::inConvertFixtures;
using test_support::kSecond;
using test_support::kTwoLine;
using test_support::kTwoLineFirst;
using test_support::RecordingConsole;
using test_support::ScratchDir;
using test_support::visible;

// Every hook as one readable line; a reader's message goes to the console.
class RecordingObserver final : public ConversionObserver {
 public:
  // The console is handed on to messages_, which writes to it during the run, so it must be made
  // before the observer. ConversionRun sees to this by the order of its members.
  explicit RecordingObserver(Console& console) : messages_(console) {}

  // Until this hook or lineRead runs, lineCount stays at -1, so a test can tell a run that counted
  // no lines (0) from one that never got as far as the reset.
  void progressReset(const LineFigures& figures) override {
    events.push_back("reset");
    lineCount = figures.lineCount;
  }
  void starting(const FileStart& file) override {
    // The brackets make trailing blanks of the status text visible in a failed comparison.
    // HeaderHookMeetsTheFilesTheCheckVisitsInTheSameOrder cuts the name back out between "start "
    // and " [", so a change of this layout must be made there too.
    events.push_back("start " + std::string(file.name) + " [" + std::string(file.statusText.view()) +
                     "]" + (file.listed ? " list" : ""));
  }
  // Both flags can show, error before end. The base level is cut to a whole number, which keeps
  // the expected text free of float formatting: 56000.0 reads as "base 56000".
  void headerRead(const SurveyHeader& header, HeaderStatus status) override {
    events.push_back(std::string("header") + (status.error ? " error" : "") + (status.end ? " end" : "") +
                     " base " + std::to_string(static_cast<int>(header.baseLevel)));
  }
  // The event and lineCount are stored before atLineRead is called, because the callback may look
  // at them: the signal test compares lineCount with 2 to choose its moment. The line has been
  // read by now but its points come later, with lineConverted.
  void lineRead(const LineFigures& figures) override {
    events.push_back("line " + std::to_string(figures.lineCount) + " of " + std::to_string(figures.readingCount));
    lineCount = figures.lineCount;
    if (atLineRead) atLineRead();
  }
  void lineConverted(std::int32_t pointCount) override { events.push_back("points " + std::to_string(pointCount)); }
  void gridRefused(std::string_view name) override { events.push_back("grid refused " + std::string(name)); }
  void endOfFile() override {
    events.push_back("end of file");
    // Called from inside the run, while the output file is still in use, which lets a test look at
    // the file on disk between two inputs.
    if (atEndOfFile) atEndOfFile();
  }
  void finished(ConversionOutcome outcome) override {
    // The outcome's numeric value is the index, so these texts must stand in the order of the
    // enumerators. A further outcome needs its own text here, or the index would run past the
    // array.
    const char* names[] = {"normal end", "reader error", "output not opened"};
    events.push_back(std::string("finished ") + names[static_cast<int>(outcome)]);
  }
  // Reader messages are kept out of events; tests find them in the text of the RecordingConsole
  // instead.
  void readerMessage(std::string_view text) override { messages_.readerMessage(text); }

  std::vector<std::string> events;
  std::int32_t lineCount = -1;  // as the last event that carries it told
  std::function<void()> atEndOfFile;
  std::function<void()> atLineRead;

 private:
  ConsoleMessages messages_;
};

// The records of one conversion run, the output in a scratch directory.
struct ConversionRun {
  // The output is created here and not in run(), so a test can rename, close or replace it before
  // the conversion starts. At most five inputs fit: at() throws std::out_of_range on a sixth.
  explicit ConversionRun(std::initializer_list<const char*> inputs) {
    outputFile.createNew(dir.file("OUT.XYZ"));
    job.sheet = {-10.0f, 120.0f, 0.0f, 80.0f};
    job.baseStationLevel = 123.0f;
    std::size_t i = 0;
    for (const char* input : inputs) inputNames.at(i++).assign(input);
    // Set once the loop has filled the names. The job gets all five entries, and those without an
    // input stay as they were default-made, so even a run with one input also exercises unused
    // entries.
    job.inputNames = inputNames;
  }

  // The header and the observer are members, so what the run left in them can still be examined
  // after it returns.
  ConversionOutcome run() { return convertInputFiles(job, outputFile, header, *buffer, observer); }
  // Reads the disk through the name OUT.XYZ at the moment of the call, not through outputFile. It
  // can therefore be used during a run, but it follows whatever file bears that name.
  std::string output() const { return dir.read("OUT.XYZ"); }

  // Members are destroyed in reverse order, so the directory declared first outlasts the output
  // file that lives in it.
  ScratchDir dir;
  RecordFile outputFile;
  std::array<FileName, 5> inputNames{};
  ConversionJob job;
  SurveyHeader header;
  std::unique_ptr<LineBuffer> buffer = std::make_unique<LineBuffer>();
  RecordingConsole console;
  RecordingObserver observer{console};
};

using Events = std::vector<std::string>;

TEST(Conversion, OneSurveyFile) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/TWOLINE.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    // Each second reading becomes a point, from the first on: 10 readings give points 1, 3, 5, 7
    // and 9, hence "points 5", and 14 give 7. The status keeps 17 characters of the name, which
    // cuts "fixtures/TWOLINE.KUV" after the dot.
    EXPECT_EQ(r.observer.events, (Events{"reset", "start fixtures/TWOLINE.KUV [ Processing: fixtures/TWOLINE.]",
                                         "header base 56000", "line 1 of 10", "points 5", "line 2 of 14", "points 7",
                                         "end of file", "finished normal end"}));
    EXPECT_EQ(visible(r.output()), visible(kTwoLine));
    EXPECT_EQ(r.observer.lineCount, 2);
    EXPECT_EQ(r.console.output(), "");
  });
}

TEST(Conversion, EntriesInOrderSkippingBlankMissingAndEmptyOnesWithLineCountRunningOn) {
  inConvertFixtures([&] {
    // A blank name, a name without a file and an empty file come first, so the test also shows
    // that skipping does not stop the search for later entries. Five inputs fill the whole array.
    ConversionRun r({"", "fixtures/NOSUCH.KUV", "fixtures/EMPTY.KUV", "fixtures/SECOND.KUV", "fixtures/TWOLINE.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    // The three skipped entries leave no event at all, not even a start. The one line of SECOND is
    // number 1, so TWOLINE goes on with 2 and 3 although it is a new file.
    EXPECT_EQ(r.observer.events,
              (Events{"reset", "start fixtures/SECOND.KUV [ Processing: fixtures/SECOND.K]", "header base 0",
                      "line 1 of 5", "points 3", "end of file",
                      "start fixtures/TWOLINE.KUV [ Processing: fixtures/TWOLINE.]", "header base 56000", "line 2 of 10",
                      "points 5", "line 3 of 14", "points 7", "end of file", "finished normal end"}));
    EXPECT_EQ(visible(r.output()), visible(kSecond + kTwoLine));
  });
}

TEST(Conversion, ListFileConvertsItsNamesInListOrder) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/LIST.LST", "fixtures/SECOND.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    // Files reached through the list carry the " list" mark; the last start, of the same
    // SECOND.KUV given directly, does not. The line number runs on over both kinds: two lines,
    // then one, then one makes 4.
    EXPECT_EQ(r.observer.events,
              (Events{"reset", "start fixtures/TWOLINE.KUV [ Processing: fixtures/TWOLINE.] list", "header base 56000",
                      "line 1 of 10", "points 5", "line 2 of 14", "points 7", "end of file",
                      "start fixtures/SECOND.KUV [ Processing: fixtures/SECOND.K] list", "header base 0", "line 3 of 5",
                      "points 3", "end of file", "start fixtures/SECOND.KUV [ Processing: fixtures/SECOND.K]",
                      "header base 0", "line 4 of 5", "points 3", "end of file", "finished normal end"}));
    EXPECT_EQ(visible(r.output()), visible(kTwoLine + kSecond + kSecond));
  });
}

TEST(Conversion, ListedFileThatCannotBeOpenedEndsItsList) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/MISSING.LST", "fixtures/TWOLINE.KUV"});
    // A name in a list that cannot be opened is no reader error: the outcome stays normal.
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    // The list's third name is never reached; the next entry is converted.
    EXPECT_EQ(visible(r.output()), visible(kSecond + kTwoLine));
    // One line from SECOND, converted before the list ended, and two from TWOLINE.
    EXPECT_EQ(r.observer.lineCount, 3);
  });
}

TEST(Conversion, ListedRecordBeginningWithHashEndsTheListAndTheListIsReadAsASurvey) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/HASHLIST.LST", "fixtures/TWOLINE.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::readerError);
    // The first listed name is converted as usual. Then the list file itself is started, without
    // the " list" mark, and its text fails as a header. That ends the run, so TWOLINE.KUV, the
    // second input, has no start event.
    EXPECT_EQ(r.observer.events,
              (Events{"reset", "start fixtures/SECOND.KUV [ Processing: fixtures/SECOND.K] list", "header base 0",
                      "line 1 of 5", "points 3", "end of file",
                      "start fixtures/HASHLIST.LST [ Processing: fixtures/HASHLIST]", "header error base 0",
                      "finished reader error"}));
    EXPECT_EQ(visible(r.output()), visible(kSecond));
  });
}

TEST(Conversion, HeaderThatEndsTheFileAndHeaderWithoutLines) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/HEADONLY.KUV", "fixtures/NOLINES.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    // The first header comes with the end flag, the second without it, yet both files are closed
    // by "end of file" and neither produces a line event. The count stays at the 0 that the reset
    // gave.
    EXPECT_EQ(r.observer.events,
              (Events{"reset", "start fixtures/HEADONLY.KUV [ Processing: fixtures/HEADONLY]", "header end base 56000",
                      "end of file", "start fixtures/NOLINES.KUV [ Processing: fixtures/NOLINES.]", "header base 56000",
                      "end of file", "finished normal end"}));
    EXPECT_EQ(r.output(), "");
    EXPECT_EQ(r.observer.lineCount, 0);
  });
}

TEST(Conversion, FileEndingInsideALineEndsThatFileWithoutThePartialLine) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/PARTIAL.KUV", "fixtures/SECOND.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    // The unfinished second line is neither told nor counted, so the line of the next file is
    // number 2, not 3.
    EXPECT_EQ(r.observer.events,
              (Events{"reset", "start fixtures/PARTIAL.KUV [ Processing: fixtures/PARTIAL.]", "header base 56000",
                      "line 1 of 10", "points 5", "end of file",
                      "start fixtures/SECOND.KUV [ Processing: fixtures/SECOND.K]", "header base 0", "line 2 of 5",
                      "points 3", "end of file", "finished normal end"}));
    EXPECT_EQ(visible(r.output()), visible(kTwoLineFirst + kSecond));
  });
}

TEST(Conversion, ReaderErrorEndsTheRunKeepingWhatWasWritten) {
  inConvertFixtures([&] {
    struct Case {
      const char* input;
      std::string kept;
      const char* console;
    };
    // The faults differ in when they strike: the first two after one good line, whose records must
    // be kept, the last in the header, before anything is written. Just the memory fault puts a
    // message on the console.
    const Case cases[] = {
        {"fixtures/BADDATA.KUV", kTwoLineFirst, ""},
        {"fixtures/MEMEX.KUV", kTwoLineFirst, "\r\nMemory Exceeded in RDDATA"},
        {"fixtures/BADHEAD.KUV", "", ""},
    };
    for (const Case& c : cases) {
      // SECOND.KUV follows each faulty file to prove that the run stops: its records would show up
      // in the output comparison.
      ConversionRun r({c.input, "fixtures/SECOND.KUV"});
      EXPECT_EQ(r.run(), ConversionOutcome::readerError) << c.input;
      EXPECT_EQ(visible(r.output()), visible(c.kept)) << c.input;
      EXPECT_EQ(r.observer.events.back(), "finished reader error") << c.input;
      // The event before the final one. After a reader error the file must not be reported as
      // ended, unlike a file that merely stops inside a line.
      EXPECT_NE(r.observer.events.end()[-2], "end of file") << c.input;
      EXPECT_EQ(visible(r.console.output()), visible(c.console)) << c.input;
    }
  });
}

TEST(Conversion, GriddedFileIsRefusedAndTheRunGoesOn) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/GRID.KUV", "fixtures/SECOND.KUV"});
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    EXPECT_EQ(r.observer.events,
              (Events{"reset", "start fixtures/GRID.KUV [ Processing: fixtures/GRID.KUV]", "header base 56000",
                      "grid refused fixtures/GRID.KUV", "end of file",
                      "start fixtures/SECOND.KUV [ Processing: fixtures/SECOND.K]", "header base 0", "line 1 of 5",
                      "points 3", "end of file", "finished normal end"}));
    EXPECT_EQ(visible(r.output()), visible(kSecond));
  });
}

TEST(Conversion, NoReadableEntryLeavesTheOutputEmptyAndEndsNormally) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/NOSUCH.KUV", "", "fixtures/EMPTY.KUV"});
    // A value that neither the job nor a fixture supplies, so the 123 found afterwards must have
    // been put there by the run.
    r.header.baseLevel = -1.0f;
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    EXPECT_EQ(r.observer.events, (Events{"reset", "finished normal end"}));
    EXPECT_EQ(r.output(), "");
    EXPECT_EQ(r.header.baseLevel, 123.0f);  // the form's base station level, until a header replaces it
  });
}

// The file the run created is the one written, through the descriptor its
// creation opened: one put under its name since is left alone.
TEST(Conversion, AFilePutUnderTheOutputNameSinceItWasCreatedIsNeverWritten) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/SECOND.KUV"});
    std::filesystem::rename(r.dir.file("OUT.XYZ"), r.dir.file("CREATED.XYZ"));
    r.dir.write("OTHER.XYZ", "keep");
    // The link's target is relative to the scratch directory, where the link stands, so opening
    // OUT.XYZ by name would reach OTHER.XYZ and endanger its "keep".
    std::filesystem::create_symlink("OTHER.XYZ", r.dir.file("OUT.XYZ"));
    EXPECT_EQ(r.run(), ConversionOutcome::outputNotOpened);
    // Even "reset" is missing: the output is settled before the observer hears of anything else,
    // and no input is started.
    EXPECT_EQ(r.observer.events, (Events{"finished output not opened"}));
    EXPECT_EQ(r.dir.read("OTHER.XYZ"), "keep");
    EXPECT_EQ(r.dir.read("CREATED.XYZ"), "");
  });
}

TEST(Conversion, OutputThatCannotBeOpened) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/SECOND.KUV"});
    r.outputFile.close();
    // The constructor's file is closed first; this creation fails because NODIR does not exist,
    // which leaves the run a record file with nothing open.
    ASSERT_FALSE(r.outputFile.createNew(r.dir.file("NODIR/NOSUCH.XYZ")));
    EXPECT_EQ(r.run(), ConversionOutcome::outputNotOpened);
    EXPECT_EQ(r.observer.events, (Events{"finished output not opened"}));
    EXPECT_FALSE(r.dir.exists("NODIR/NOSUCH.XYZ"));
  });
}

// What the observer hears is done is in the file, not in a buffer.
TEST(Conversion, EachFileIsInTheOutputBeforeItsEndIsTold) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/SECOND.KUV", "fixtures/TWOLINE.KUV"});
    std::vector<std::string> onDisk;
    // Takes a copy of the file's content at each end of file. Reading it after the run would prove
    // nothing, as by then any buffer could have been written out.
    r.observer.atEndOfFile = [&] { onDisk.push_back(r.output()); };
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    EXPECT_EQ(onDisk, (std::vector<std::string>{kSecond, kSecond + kTwoLine}));
  });
}

// A signal sent to end the process ends the conversion after the line being
// converted, with the records of every line converted in the file.
TEST(Conversion, ASignalThatEndsTheRunEndsTheConversionAtALineWithItsRecordsInTheFile) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/SECOND.KUV", "fixtures/TWOLINE.KUV"});
    r.observer.atLineRead = [&] {
      // SECOND has one line, so count 2 is the first line of TWOLINE, with another line still to
      // come. The signal arrives after the line was read and before it is converted.
      if (r.observer.lineCount == 2) kill(getpid(), SIGTERM);
    };
    int signal = 0;
    try {
      r.run();
    } catch (const EndingSignal& ending) {
      signal = ending.signal();
    }
    EXPECT_EQ(signal, SIGTERM);
    // The line in hand was still converted, but neither "end of file" nor "finished" follows,
    // since the exception passes those hooks by.
    EXPECT_EQ(r.observer.events.back(), "points 5");
    EXPECT_EQ(visible(r.output()), visible(kSecond + kTwoLineFirst));
  });
}

// The batch tool plans each survey file from the check's visits and
// converts them as its plan says: the check must visit every file the
// conversion of the same inputs starts, in the same order, lists and
// header-only files and all; the hook is told of each with lines to read.
TEST(Conversion, HeaderHookMeetsTheFilesTheCheckVisitsInTheSameOrder) {
  inConvertFixtures([&] {
    ConversionRun r({"fixtures/LIST.LST", "fixtures/HEADONLY.KUV", "fixtures/NOLINES.KUV", "fixtures/SECOND.KUV"});
    std::vector<std::string> visited;
    // Four of the five names are in use; the blank last one is not checked. Each check gets a
    // fresh header, so nothing carries over from the file before.
    for (std::size_t i = 0; i < 4; ++i) {
      SurveyHeader header;
      const InputCheck check =
          checkInputFile(r.inputNames[i].trimmed(), header, {.refuseGridded = true}, [&](const SurveyVisit& v) {
            visited.push_back(std::string(v.name) + (v.listedIn.empty() ? "" : " in " + std::string(v.listedIn)) +
                              (v.headerOnly ? " (header only)" : ""));
          });
      ASSERT_EQ(check.verdict, InputVerdict::accepted) << r.inputNames[i].trimmed();
    }
    std::vector<std::string> told;
    // The number passed to the hook counts the files it is told of, from 0 and across lists.
    // HEADONLY is not among them and takes no number, so NOLINES is 2.
    r.job.headerRead = [&](std::int32_t n, std::string_view name, SurveyHeader&) {
      told.push_back(std::to_string(n) + " " + std::string(name));
    };
    EXPECT_EQ(r.run(), ConversionOutcome::normalEnd);
    EXPECT_EQ(visited, (std::vector<std::string>{"fixtures/TWOLINE.KUV in fixtures/LIST.LST",
                                                 "fixtures/SECOND.KUV in fixtures/LIST.LST",
                                                 "fixtures/HEADONLY.KUV (header only)", "fixtures/NOLINES.KUV",
                                                 "fixtures/SECOND.KUV"}));
    std::vector<std::string> started;
    for (const std::string& event : r.observer.events) {
      // Asking rfind for a match at position 0 tests the prefix without searching the rest. "start
      // " has 6 characters, so the name begins at 6 and its length is the position of " [" less 6.
      if (event.rfind("start ", 0) == 0) started.push_back(event.substr(6, event.find(" [") - 6));
    }
    EXPECT_EQ(started, (std::vector<std::string>{"fixtures/TWOLINE.KUV", "fixtures/SECOND.KUV", "fixtures/HEADONLY.KUV",
                                                 "fixtures/NOLINES.KUV", "fixtures/SECOND.KUV"}));
    EXPECT_EQ(told, (std::vector<std::string>{"0 fixtures/TWOLINE.KUV", "1 fixtures/SECOND.KUV",
                                              "2 fixtures/NOLINES.KUV", "3 fixtures/SECOND.KUV"}));
  });
}

// What the hook changes of a header places that file's points, and only its.
TEST(Conversion, HeaderHookMovesOnlyTheFileItAdjusts) {
  inConvertFixtures([&] {
    ConversionRun plain({"fixtures/SECOND.KUV", "fixtures/SECOND.KUV"});
    ConversionRun moved({"fixtures/SECOND.KUV", "fixtures/SECOND.KUV"});
    // Both inputs are the same file, so just the number tells them apart: 1 is the second. Element
    // 0 of the grid reference is the origin's easting.
    moved.job.headerRead = [](std::int32_t n, std::string_view, SurveyHeader& header) {
      if (n == 1) header.gridReference[0] += 1000.0f;
    };
    ASSERT_EQ(plain.run(), ConversionOutcome::normalEnd);
    ASSERT_EQ(moved.run(), ConversionOutcome::normalEnd);
    // The same file twice gives two equal halves. The assertion that follows confirms this before
    // the halves of the moved run are compared with it.
    const std::string once = plain.output().substr(0, plain.output().size() / 2);
    ASSERT_EQ(plain.output(), once + once);
    EXPECT_EQ(moved.output().substr(0, once.size()), once);
    EXPECT_NE(moved.output().substr(once.size()), once);
  });
}

TEST(Conversion, ProcessingStatusIsCutTo30Characters) {
  struct Case {
    const char* name;
    const char* status;
  };
  // " Processing: " takes 13 of the 30 characters and leaves 17 for the name. A name of 17 fills
  // the field, one of 16 gets one blank, A.KUV gets 12, and longer names lose their end.
  const Case cases[] = {
      {"A.KUV", " Processing: A.KUV            "},
      {"SEVENTEEN_CHARS.K", " Processing: SEVENTEEN_CHARS.K"},
      {"SIXTEEN_CHARS.KU", " Processing: SIXTEEN_CHARS.KU "},
      {"A_MUCH_LONGER_FILE_NAME.KUV", " Processing: A_MUCH_LONGER_FIL"},
  };
  for (const Case& c : cases) EXPECT_EQ(processingStatus(c.name).view(), c.status) << c.name;
}

}  // namespace
}  // namespace karven
