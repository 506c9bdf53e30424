// A survey line's records taken from the file, then read by RDDATA away from
// it, give what RDDATA gives on the file itself: line by line the same
// figures, readings, faults and record numbers, over damaged files, every
// kind of record ending, records longer than any format reads, and lines
// larger than the file's read window.
#include "survey/line_records.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "survey/rddata.h"
#include "survey/rdhead.h"
#include "tests/survey/survey_fixtures.h"
#include "tests/survey/survey_run.h"

namespace karven {
namespace {

using test_support::appendReadings;
using test_support::distanceRecord;
using test_support::fixtureRecords;
using test_support::lineRecords;
using test_support::noteRecord;

// What one RDDATA call came to.
struct LineOutcome {
  bool read = false;
  bool refused = false;
  DataFault fault = DataFault::none;
  std::int64_t record = 0;  // where it stopped, when it was refused or cut off
  std::vector<float> figures;
  std::vector<float> readings;
  std::vector<std::string> messages;
  bool operator==(const LineOutcome&) const = default;
};

void PrintTo(const LineOutcome& o, std::ostream* os) {
  *os << "{read " << o.read << ", refused " << o.refused << ", fault " << static_cast<int>(o.fault) << ", record "
      << o.record << ", " << o.readings.size() << " readings, " << o.messages.size() << " messages}";
}

class Messages final : public ReaderMessages {
 public:
  void readerMessage(std::string_view text) override { kept.emplace_back(text); }
  std::vector<std::string> kept;
};

LineOutcome outcomeOf(bool read, bool refused, DataFault fault, std::int64_t record, const LineBuffer& buffer,
                      Messages& messages) {
  LineOutcome o{read, refused, fault, refused || fault == DataFault::cutOff ? record : 0, {}, {}, messages.kept};
  messages.kept.clear();
  if (read && !refused) {
    o.figures = {buffer.startX, buffer.startY, buffer.endX, buffer.endY, buffer.lineDirection, buffer.lineParameter,
                 static_cast<float>(buffer.readingCount), static_cast<float>(buffer.noteCount),
                 static_cast<float>(buffer.distanceCount)};
    o.readings.assign(buffer.readings.begin(), buffer.readings.begin() + std::max(buffer.readingCount, 0));
  }
  return o;
}

// The text from a connection whose reads fail once it is read: the peer
// goes with data of its own unread.
int failingAfter(const std::string& text) {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(::write(fds[0], "x", 1), 1);
  ::close(fds[1]);
  return fds[0];
}

// A survey file from a path, or from the text of one whose reads fail after it.
struct Source {
  std::string path;
  std::string failingText;
};

struct Opened {
  RecordFile file;
  SurveyHeader header;
  explicit Opened(const Source& source) {
    if (source.path.empty()) {
      file.openDescriptor(failingAfter(source.failingText), "survey.kuv");
    } else {
      EXPECT_TRUE(file.openHostFile(source.path, "survey.kuv"));
    }
    bool error = false;
    bool end = false;
    RDHEAD(file, header, error, end);
    EXPECT_FALSE(error || end);
  }
};

// RDDATA on the file until it refuses or the file ends.
std::vector<LineOutcome> readInPlace(const Source& source) {
  Opened in(source);
  auto buffer = std::make_unique<LineBuffer>();
  Messages messages;
  std::vector<LineOutcome> lines;
  for (bool end = false; !end;) {
    bool error = false;
    DataFault fault = DataFault::none;
    const bool read = RDDATA(in.file, in.header, *buffer, messages, error, end, fault);
    lines.push_back(outcomeOf(read, error, fault, in.file.recordNumber(), *buffer, messages));
    if (error) break;
  }
  return lines;
}

// Each line's records taken, then read by RDDATA from them alone.
std::vector<LineOutcome> readTaken(const Source& source) {
  Opened in(source);
  auto buffer = std::make_unique<LineBuffer>();
  Messages messages;
  std::vector<LineOutcome> lines;
  LineRecords taken;
  do {
    takeLineRecords(in.file, taken);
    RecordFile records;
    records.openTaken(taken.text, taken.failedAfter);
    bool error = false;
    bool end = false;
    DataFault fault = DataFault::none;
    const bool read = RDDATA(records, in.header, *buffer, messages, error, end, fault);
    lines.push_back(outcomeOf(read, error, fault, taken.recordsBefore + records.recordNumber(), *buffer, messages));
    if (error) break;
  } while (!taken.last);
  return lines;
}

std::vector<std::string> header() {
  std::vector<std::string> records = fixtureRecords("header_minimal.kuv");
  records.resize(14);
  return records;
}

void add(std::vector<std::string>& records, std::vector<std::string> more) {
  records.insert(records.end(), more.begin(), more.end());
}

std::vector<std::string> line(int readings) {
  std::vector<std::string> records = lineRecords(readings);
  appendReadings(records, readings);
  return records;
}

// Three lines, the second with notes and distances.
std::vector<std::string> threeLines() {
  std::vector<std::string> records = header();
  add(records, line(30));
  add(records, line(14));
  add(records, {noteRecord("FENCE", 7), distanceRecord("12.50", 3), noteRecord("CREEK", 9)});
  add(records, line(0));
  return records;
}

std::string joined(const std::vector<std::string>& records, std::string_view ending) {
  std::string text;
  for (const std::string& record : records) text += record + std::string(ending);
  return text;
}

struct Case {
  const char* label;
  std::string text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

std::vector<Case> cases() {
  std::vector<Case> all;
  const std::vector<std::string> three = threeLines();
  all.push_back({"crlf", joined(three, "\r\n")});
  all.push_back({"lf", joined(three, "\n")});
  all.push_back({"bare_cr", joined(three, "\r")});
  {
    // Every ending in turn after the header, a CR alone before a CR LF among them.
    std::string text;
    const char* endings[] = {"\r\n", "\n", "\r", "\r\r\n"};
    for (std::size_t i = 0; i < three.size(); ++i) text += three[i] + (i < 14 ? "\r\n" : endings[i % 4]);
    all.push_back({"mixed_endings", text});
  }
  {
    std::string text = joined(three, "\r\n");
    text.resize(text.size() - 2);
    all.push_back({"last_record_without_ending", text});
  }
  {
    std::string text = joined(three, "\r\n");
    text.resize(text.find(three[three.size() - 3]) + 10);
    all.push_back({"cut_off_in_the_last_line", text});
  }
  {
    const std::string text = joined(three, "\r\n");
    all.push_back({"cut_off_after_a_line_record", text.substr(0, text.rfind("# DIRECTION"))});
  }
  all.push_back({"blank_records_and_an_end_mark_after_the_last_line", joined(three, "\r\n") + "\r\n   \r\n\x1a"});
  {
    std::vector<std::string> records = three;
    records[14 + 8 + 5][40] = 'X';  // a reading of line 2
    all.push_back({"bad_reading_in_line_2", joined(records, "\r\n")});
  }
  {
    std::vector<std::string> records = three;
    records[14 + 4].replace(20, 5, "  1.5");
    all.push_back({"bad_count_in_line_1", joined(records, "\r\n")});
  }
  {
    std::vector<std::string> records = header();
    add(records, line(10));
    add(records, lineRecords(60000));
    add(records, line(10));
    all.push_back({"too_many_readings", joined(records, "\r\n")});
  }
  {
    std::vector<std::string> records = header();
    add(records, line(10));
    for (int i = 0; i < 201; ++i) records.push_back(noteRecord("N", i));
    add(records, line(10));
    all.push_back({"too_many_notes", joined(records, "\r\n")});
  }
  {
    std::vector<std::string> records = header();
    add(records, line(10));
    records.push_back(distanceRecord("x", 1));
    all.push_back({"bad_distance", joined(records, "\r\n")});
  }
  {
    // Past the columns any format reads: a reading record with more after
    // it, and a record that only far out is not blank, where a line begins.
    std::vector<std::string> records = header();
    add(records, line(24));
    records.back() += std::string(300, '7');
    add(records, line(5));
    records.push_back(std::string(200, ' ') + "Z");
    add(records, {"# LINE END   :      300.0     350.0"});
    all.push_back({"long_records", joined(records, "\r\n")});
  }
  {
    // Lines of some 120 KB and 370 KB, across the read window's edges.
    std::vector<std::string> records = header();
    add(records, line(20000));
    add(records, line(7));
    add(records, line(50000));
    add(records, {noteRecord("END", 50000)});
    all.push_back({"lines_larger_than_the_window", joined(records, "\r\n")});
    all.push_back({"lines_larger_than_the_window_cut_off", joined(records, "\n").substr(0, 300000)});
  }
  {
    // A byte-order mark before a line's first record is no mark there.
    std::vector<std::string> records = three;
    records[14 + 8] = "\xEF\xBB\xBF" + records[14 + 8];
    all.push_back({"byte_order_mark_inside", joined(records, "\r\n")});
  }
  return all;
}

class LineRecordsTaken : public ::testing::TestWithParam<Case> {};

TEST_P(LineRecordsTaken, ReadAsTheFileItselfIsRead) {
  const std::string path = (std::filesystem::path(::testing::TempDir()) /
                            (std::string("line_records_") + GetParam().label + ".kuv")).string();
  std::ofstream(path, std::ios::binary) << GetParam().text;
  const std::vector<LineOutcome> inPlace = readInPlace({path, {}});
  EXPECT_EQ(readTaken({path, {}}), inPlace);
  std::filesystem::remove(path);
}

// A file that cannot be read past a point: inside a line, where one begins,
// after its line records, after its notes. The line it stops in is refused
// at the same record, and the lines before it are read whole.
TEST(LineRecordsTakenFromAFailingFile, ReadAsTheFileItselfIsRead) {
  const std::vector<std::string> three = threeLines();
  const std::string text = joined(three, "\r\n");
  // Where record n begins.
  const auto at = [&](std::size_t n) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) offset += three[i].size() + 2;
    return offset;
  };
  const std::size_t secondLine = 14 + 8;
  const std::size_t cuts[] = {at(secondLine) + 40, at(secondLine), at(secondLine + 5), at(secondLine + 7 + 3)};
  for (const std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const std::vector<LineOutcome> inPlace = readInPlace({{}, text.substr(0, cut)});
    ASSERT_FALSE(inPlace.empty());
    EXPECT_EQ(inPlace.back().fault, DataFault::unreadable);
    EXPECT_EQ(readTaken({{}, text.substr(0, cut)}), inPlace);
  }
}

INSTANTIATE_TEST_SUITE_P(Surveys, LineRecordsTaken, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace karven
