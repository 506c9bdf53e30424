// Read and write statements, record endings, step back and rewind, read and write failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/stop.h"
#include "records/record_file.h"

namespace karven {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Where a file of megabytes first differs from what was expected, rather
// than a difference of every byte: the byte's offset, or none.
testing::AssertionResult holds(const fs::path& p, const std::string& expected) {
  const std::string got = slurp(p);
  if (got == expected) return testing::AssertionSuccess();
  const auto offset = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin());
  return testing::AssertionFailure() << p << " holds " << got.size() << " bytes, not " << expected.size()
                                     << "; first different at byte " << offset << ": \""
                                     << got.substr(offset, 40) << "\" in place of \"" << expected.substr(offset, 40) << '"';
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/karven-records-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

TEST(ReadStatement, KeyAndValueOfAHeaderRecord) {
  RecordFile f;
  f.openText("# LOGFILE    : abc\r\n# LOGFILE    : abc\r\n");
  FixedText<15> key;
  FixedText<40> value;
  ASSERT_EQ(f.read(Format("(A15,A40)"), {item(key), item(value)}), ReadStatus::ok);
  EXPECT_EQ(key.view(), "# LOGFILE    : ");
  EXPECT_EQ(value.view(), "abc" + std::string(37, ' '));
  float number = 7.0f;
  EXPECT_EQ(f.read(Format("(A15,F10.1)"), {item(key), item(number)}), ReadStatus::error);
  EXPECT_EQ(number, 7.0f);
  EXPECT_EQ(f.read(Format("(A15)"), {item(key)}), ReadStatus::endOfFile);
}

TEST(ReadStatement, EmptyRecordReadsAsBlanks) {
  RecordFile f;
  f.openText("\r\n");
  FixedText<15> key("xxxxxxxxxxxxxxx");
  ASSERT_EQ(f.read(Format("(A15)"), {item(key)}), ReadStatus::ok);
  EXPECT_EQ(key.view(), std::string(15, ' '));
}

TEST(ReadStatement, SkipAndImpliedDecimals) {
  RecordFile f;
  f.openText("123456789012345   1.23456\n123456789012345    123456\n");
  const Format fmt("(15X,F10.5)");
  float v = 0.0f;
  ASSERT_EQ(f.read(fmt, {item(v)}), ReadStatus::ok);
  EXPECT_FLOAT_EQ(v, 1.23456f);
  v = 0.0f;
  ASSERT_EQ(f.read(fmt, {item(v)}), ReadStatus::ok);
  EXPECT_FLOAT_EQ(v, 1.23456f);
}

TEST(ReadStatement, FormatReusedOnNewRecordsAndRestOfRecordSkipped) {
  std::string text;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 12; ++k) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%6d", r * 12 + k + 1);
      text += buf;
    }
    text += "\r\n";
  }
  text += "NEXT\r\n";
  RecordFile f;
  f.openText(text);
  std::array<float, 30> values{};
  ASSERT_EQ(f.read(Format("(12I6)"), {arrayItem(values.data(), 30)}), ReadStatus::ok);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], static_cast<float>(i + 1));
  std::string_view rec;
  ASSERT_TRUE(f.nextRecord(rec));
  EXPECT_EQ(rec, "NEXT");
}

TEST(ReadStatement, ErrorKeepsTheItemsBeforeIt) {
  RecordFile f;
  f.openText("     1     2    xx     4\n");
  std::array<std::int32_t, 4> v{-1, -1, -1, -1};
  EXPECT_EQ(f.read(Format("(4I6)"), {arrayItem(v.data(), 4)}), ReadStatus::error);
  EXPECT_EQ(v, (std::array<std::int32_t, 4>{1, 2, -1, -1}));
}

TEST(ReadStatement, EndOfFileInsideAStatement) {
  RecordFile f;
  f.openText("     1     2\n");
  std::array<std::int32_t, 13> v{};
  EXPECT_EQ(f.read(Format("(12I6)"), {arrayItem(v.data(), 13)}), ReadStatus::endOfFile);
  EXPECT_EQ(v[0], 1);
}

// Readings into reals take a path of their own under equal Iw fields; into
// integers the same records go through the format walker. Both must read
// the same values and end the same way, however the digits and the records
// fall.
TEST(ReadStatement, ReadingsIntoRealsReadAsTheWalkerReadsThem) {
  const struct {
    const char* text;
    const char* format;
    std::int32_t count;
  } cases[] = {
      {"560002560010559995560001560012560018560030560035560033560045560043560047\n"
       "560057560047\n", "(12I6)", 14},
      {"560002 12345-1234556000+  1225 1 2 3560003\n", "(12I6)", 12},   // blanks, signs mid-record
      {"5600025600\n560010\n", "(12I6)", 13},                           // short records read as blanks
      {"560002560010559995560001560012560018560030560035560033560045560043560047999999\n5\n", "(12I6)", 13},
      {"560002560010xx9995560001\n", "(12I6)", 4},                        // a field that is no number
      {"560002560010\n", "(12I6)", 14},                                   // the file ends inside
      {"12345678123456781234567\n", "(3I8)", 3},                          // another width
      {"  1  2 34 56\n", "(2I3)", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<float> reals(static_cast<std::size_t>(c.count), -1.0f);
    std::vector<std::int32_t> integers(static_cast<std::size_t>(c.count), -1);
    RecordFile asReals;
    RecordFile asIntegers;
    asReals.openText(c.text);
    asIntegers.openText(c.text);
    const ReadStatus realStatus = asReals.read(Format(c.format), {arrayItem(reals.data(), c.count)});
    const ReadStatus integerStatus = asIntegers.read(Format(c.format), {arrayItem(integers.data(), c.count)});
    EXPECT_EQ(realStatus, integerStatus);
    for (std::size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(reals[i], static_cast<float>(integers[i])) << i;
    EXPECT_EQ(asReals.recordNumber(), asIntegers.recordNumber());
  }
}

TEST(ReadStatement, TextWiderAndNarrowerThanTheField) {
  RecordFile f;
  f.openText("ABCDEFGH\nABCDEFGH\n");
  FixedText<4> narrow;
  ASSERT_EQ(f.read(Format("(A6)"), {item(narrow)}), ReadStatus::ok);
  EXPECT_EQ(narrow.view(), "CDEF");  // the rightmost 4 of 6
  FixedText<8> wide;
  ASSERT_EQ(f.read(Format("(A3)"), {item(wide)}), ReadStatus::ok);
  EXPECT_EQ(wide.view(), "ABC     ");
}

// The records from where the file stands to its end.
std::vector<std::string> recordsLeft(RecordFile& f) {
  std::vector<std::string> got;
  std::string_view rec;
  while (f.nextRecord(rec)) got.emplace_back(rec);
  return got;
}

TEST(Records, EveryLineEndingAndALastLineWithoutOne) {
  RecordFile f;
  f.openText("a\r\nb\rc\nd\r\r\ne");
  EXPECT_EQ(recordsLeft(f), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}

// Editors put a byte-order mark before the first line of a UTF-8 file; it
// belongs to no record, and is read past again after a rewind. Anywhere else
// it is the record's own.
TEST(Records, AByteOrderMarkBeforeTheFirstRecordIsNoPartOfIt) {
  RecordFile f;
  f.openText("\xEF\xBB\xBF# RECOVERY   : BASE\r\nB\xEF\xBB\xBF\r\n");
  const std::vector<std::string> got = recordsLeft(f);
  f.rewind();
  FixedText<15> key;
  ASSERT_EQ(f.read(Format("(A15)"), {item(key)}), ReadStatus::ok);
  EXPECT_EQ(got, (std::vector<std::string>{"# RECOVERY   : BASE", "B\xEF\xBB\xBF"}));
  EXPECT_EQ(key.view(), "# RECOVERY   : ");
  RecordFile part;
  part.openText("\xEF\xBB");
  EXPECT_EQ(recordsLeft(part), (std::vector<std::string>{"\xEF\xBB"}));
}

// The record number follows the records read, stepping back and rewinding.
TEST(Records, StepBackAndRewind) {
  RecordFile f;
  f.openText("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(f.recordNumber(), 0);
  FixedText<5> t;
  ASSERT_EQ(f.read(Format("(A5)"), {item(t)}), ReadStatus::ok);
  ASSERT_EQ(f.read(Format("(A5)"), {item(t)}), ReadStatus::ok);
  EXPECT_EQ(t.view(), "two  ");
  EXPECT_EQ(f.recordNumber(), 2);
  f.backspace();
  f.backspace();
  EXPECT_EQ(f.recordNumber(), 1) << "only the last record can be stepped back to";
  ASSERT_EQ(f.read(Format("(A5)"), {item(t)}), ReadStatus::ok);
  EXPECT_EQ(t.view(), "two  ");
  EXPECT_EQ(f.recordNumber(), 2);
  f.rewind();
  EXPECT_EQ(f.recordNumber(), 0);
  ASSERT_EQ(f.read(Format("(A5)"), {item(t)}), ReadStatus::ok);
  EXPECT_EQ(t.view(), "one  ");
  EXPECT_EQ(f.recordNumber(), 1);
}

TEST(Records, StepBackAcrossBufferRefillsOnDisk) {
  TempDir dir;
  const auto path = dir / "big.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 50000; ++i) out << "record " << i << "\r\n";
  }
  RecordFile f;
  ASSERT_TRUE(f.openExisting(path.string()));
  FixedText<20> t;
  for (int i = 0; i < 50000; ++i) {
    ASSERT_EQ(f.read(Format("(A20)"), {item(t)}), ReadStatus::ok);
    f.backspace();
    ASSERT_EQ(f.read(Format("(A20)"), {item(t)}), ReadStatus::ok);
    ASSERT_EQ(t.trimmed(), "record " + std::to_string(i));
  }
  EXPECT_EQ(f.read(Format("(A20)"), {item(t)}), ReadStatus::endOfFile);
}

TEST(Records, AnOverlongRecordKeepsItsFirstColumnsAndTheNextRecordFollows) {
  TempDir dir;
  const auto path = dir / "long.txt";
  std::string head = "# LOCATION   : ";
  head.resize(300000, 'x');
  {
    std::ofstream out(path, std::ios::binary);
    out << head << "\r\nnext\r\n" << head;  // the last one without an ending
  }
  RecordFile f;
  ASSERT_TRUE(f.openExisting(path.string()));
  FixedText<15> key;
  ASSERT_EQ(f.read(Format("(A15)"), {item(key)}), ReadStatus::ok);
  EXPECT_EQ(key.view(), "# LOCATION   : ");
  f.backspace();
  std::string_view rec;
  ASSERT_TRUE(f.nextRecord(rec));
  EXPECT_EQ(rec, std::string_view(head).substr(0, 65536));
  ASSERT_TRUE(f.nextRecord(rec));
  EXPECT_EQ(rec, "next");
  ASSERT_TRUE(f.nextRecord(rec));
  EXPECT_EQ(rec.size(), 65536u);
  f.backspace();
  ASSERT_EQ(f.read(Format("(A15)"), {item(key)}), ReadStatus::ok);
  EXPECT_EQ(key.view(), "# LOCATION   : ");
  EXPECT_FALSE(f.nextRecord(rec));
}

// A file of NULs (a disk that lost power while writing) has no record end at
// all: reading it must not need memory in proportion to its size.
TEST(Records, AFileWithoutRecordEndsIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address space limit does not work beside the sanitizer's shadow memory";
#else
  TempDir dir;
  const auto path = dir / "zeros.kuv";
  {
    std::ofstream out(path, std::ios::binary);
  }
  fs::resize_file(path, std::uintmax_t{256} << 20);  // sparse: no disk space used
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 192u << 20;  // less than the file
    setrlimit(RLIMIT_AS, &limit);
    int status = 1;
    try {
      RecordFile f;
      std::string_view rec;
      if (f.openExisting(path.string()) && f.nextRecord(rec) && rec.size() == 65536 && !f.nextRecord(rec)) status = 0;
    } catch (...) {
      status = 2;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
#endif
}

// A read that fails part-way through a record: the bytes before the failure
// are not a record, or a cut-off reading would be taken as a whole one.
TEST(ReadStatement, AReadFailureInsideARecordIsAnErrorNotAShortRecord) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  const std::string sent = "   123   456\r\n   789   1";
  ASSERT_EQ(::write(fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  // The peer closes with data of its own unread: the reader's next read fails.
  ASSERT_EQ(::write(fds[0], "x", 1), 1);
  ::close(fds[1]);
  RecordFile f;
  f.openDescriptor(fds[0], "survey.kuv");
  std::array<std::int32_t, 2> v{};
  ASSERT_EQ(f.read(Format("(2I6)"), {arrayItem(v.data(), 2)}), ReadStatus::ok);
  EXPECT_EQ(v, (std::array<std::int32_t, 2>{123, 456}));
  v = {-1, -1};
  EXPECT_EQ(f.read(Format("(2I6)"), {arrayItem(v.data(), 2)}), ReadStatus::error);
  EXPECT_EQ(v, (std::array<std::int32_t, 2>{-1, -1}));
  EXPECT_TRUE(f.readFailed());
}

TEST(WriteStatement, RecordsEndWithCrLfAndFormatIsReused) {
  TempDir dir;
  const auto path = dir / "out.xyz";
  RecordFile f;
  ASSERT_TRUE(f.createNew(path.string()));
  f.write(Format("(A,F8.0)"), {value("Line "), value(1200.0f)});
  f.write(Format("(F9.2,1X,F9.2,1X,F7.1)"), {value(412345.125f), value(6123456.5f), value(56432.1f)});
  f.write(Format("(2I3)"), {value(1), value(2), value(3)});
  // An integer item through Fw.d keeps its exact value.
  f.write(Format("(F12.0,F14.1,F4.1)"), {value(16777217), value(-2147483647 - 1), value(0)});
  f.close();
  EXPECT_EQ(slurp(path),
            "Line    1200.\r\n"
            "412345.13 ********* 56432.1\r\n"
            "  1  2\r\n"
            "  3\r\n"
            "   16777217. -2147483648.0 0.0\r\n");
}

TEST(WriteStatement, CreateNewRefusesAnExistingFile) {
  TempDir dir;
  const auto path = dir / "exists.xyz";
  std::ofstream(path) << "keep";
  RecordFile f;
  EXPECT_FALSE(f.createNew(path.string()));
  EXPECT_EQ(slurp(path), "keep");
}

TEST(WriteStatement, FlushPutsTheRecordsWrittenSoFarInTheFile) {
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written here");
    TempDir dir;
    const auto path = dir / "out.xyz";
    RecordFile f;
    ASSERT_TRUE(f.createNew(path.string()));
    if (behind) f.writeBehind();
    f.writeRecord("Line       0.");
    EXPECT_EQ(slurp(path), "");
    f.flush();
    EXPECT_EQ(slurp(path), "Line       0.\r\n");
    f.writeRecord("more");
    f.close();
    EXPECT_EQ(slurp(path), "Line       0.\r\nmore\r\n");
  }
}

// The records went to a file no name leads to: that is told, not a normal close.
TEST(WriteStatement, AFileReplacedUnderItsNameStopsTheRunAtClose) {
  TempDir dir;
  const auto path = dir / "out.xyz";
  RecordFile f;
  ASSERT_TRUE(f.createNew(path.string()));
  EXPECT_TRUE(f.isStillUnderItsName());
  f.writeRecord("Line       0.");
  fs::rename(path, dir / "moved.xyz");
  std::ofstream(path) << "another";
  EXPECT_FALSE(f.isStillUnderItsName());
  std::string diagnostic;
  try {
    f.close();
  } catch (const Stop& s) {
    diagnostic = s.what();
  }
  EXPECT_NE(diagnostic.find("out.xyz was removed or replaced"), std::string::npos) << diagnostic;
  EXPECT_EQ(slurp(path), "another");
  EXPECT_EQ(slurp(dir / "moved.xyz"), "Line       0.\r\n");
}

// Records handed over in their own storage, short and long ones, and
// records written one by one between them, reach the file in the order
// they were written, here or behind; what is handed over is left empty.
TEST(WriteStatement, RecordsHandedOverWholeKeepTheirPlaceAmongTheOthers) {
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written here");
    TempDir dir;
    const auto path = dir / "out.xyz";
    RecordFile f;
    ASSERT_TRUE(f.createNew(path.string()));
    if (behind) f.writeBehind();
    std::string expected;
    for (int i = 0; i < 300; ++i) {
      // Lines of 1 to some 70 000 bytes, a megabyte handed over many times over.
      std::string records;
      const int count = (i * 7919) % 2500 + 1;
      for (int r = 0; r < count; ++r) records += "line " + std::to_string(i) + " record " + std::to_string(r) + "\r\n";
      expected += records;
      f.writeRecordsTaking(records);
      EXPECT_TRUE(records.empty());
      if (i % 3 == 0) {
        f.writeRecord("between " + std::to_string(i));
        expected += "between " + std::to_string(i) + "\r\n";
      }
      if (i == 150) {
        f.flush();
        EXPECT_TRUE(holds(path, expected));
      }
    }
    f.close();
    EXPECT_TRUE(holds(path, expected));
  }
}

// A file size limit makes a write fail with EFBIG, part of the way into a
// record: what reached the file is cut back to whole records. Written
// behind, the failure is told at a later write or at close, the same, also
// when the records were handed over in their own storage (a line of
// `taken` records at a time), several to a write.
TEST(WriteStatement, AFailedWriteStopsTheRunNamingTheFileAndLeavesWholeRecords) {
  struct Case {
    rlim_t limit;
    std::size_t records;
    std::size_t kept;
    bool behind;
    std::size_t taken = 0;
  };
  constexpr rlim_t kMegabyte = 1 << 20;
  const Case cases[] = {
      {10, 1, 0, false},  {100, 10, 3, false}, {87, 10, 3, false}, {88, 10, 3, false},
      {10, 1, 0, true},   {100, 10, 3, true},  {kMegabyte + 100, 80000, 36161, false},
      // A buffer handed over after the first fails: told at a later hand-over or at close.
      {kMegabyte + 100, 80000, 36161, true}, {kMegabyte + 100, 120000, 36161, true},
      // Inside a line's records, the first hand-over or a later one; a line too short to hand over.
      {kMegabyte + 100, 80000, 36161, true, 1000}, {3 * kMegabyte + 100, 200000, 108476, true, 1000},
      {3 * kMegabyte + 100, 200000, 108476, true, 997}, {3 * kMegabyte + 100, 200000, 108476, true, 7},
      {3 * kMegabyte + 100, 200000, 108476, false, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", " + std::to_string(c.records) + " records" +
                 (c.behind ? ", written behind" : "") +
                 (c.taken > 0 ? ", handed over " + std::to_string(c.taken) + " at a time" : ""));
    TempDir dir;
    const auto path = dir / "small.xyz";
    const std::string record = "more than ten bytes of data";  // 29 bytes with its CR LF
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = c.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    std::string diagnostic;
    {
      RecordFile f;
      if (f.createNew(path.string())) {
        if (c.behind) f.writeBehind();
        try {
          if (c.taken == 0) {
            for (std::size_t i = 0; i < c.records; ++i) f.writeRecord(record);
          } else {
            std::string line;
            for (std::size_t i = 0; i < c.records; ++i) {
              line += record + "\r\n";
              if ((i + 1) % c.taken == 0 || i + 1 == c.records) f.writeRecordsTaking(line);
            }
          }
          f.close();
        } catch (const Stop& s) {
          diagnostic = s.what();
        }
      }
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(diagnostic.find("cannot write file " + path.string() + ": File too large"), std::string::npos)
        << diagnostic;
    std::string whole;
    for (std::size_t i = 0; i < c.kept; ++i) whole += record + "\r\n";
    EXPECT_TRUE(holds(path, whole));
  }
}

}  // namespace
}  // namespace karven
