#pragma once
// A sequential text file of records, each ended by CR LF on output. On input
// CR LF, a bare CR or a bare LF ends a record, and a last line without an
// ending is still a record; a UTF-8 byte-order mark before the first record
// is no part of it. Reading is forward only, except that the record a
// statement ended on can be stepped back to once.
//
// Output goes only to a file this object created: it is written through the
// descriptor the creation opened, never opened again by its name. The file
// always ends at a record boundary: when a write fails, what reached the file
// is cut back to its last whole record before the failure is reported.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/created_file.h"
#include "records/data_item.h"
#include "records/format.h"
#include "records/write_behind.h"

namespace karven {

enum class ReadStatus { ok, endOfFile, error };

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opening reports failure by its result, with the system's reason in
  // openError(); nothing is printed. Names may be given in DOS form; an
  // existing file is also found under another letter case.
  bool openExisting(std::string_view name);
  // Opens a host path as it stands (a file found in a directory's listing:
  // no DOS form, no letter-case search); name is the one to give in a
  // diagnostic.
  bool openHostFile(const std::string& path, std::string_view name);
  // Creates a new, empty file for writing; fails when the file exists.
  bool createNew(std::string_view name);
  // Writes into a file created new, through the descriptor its creation
  // opened; name is the one to give in a diagnostic.
  void writeInto(platform::CreatedFile created, std::string_view name);
  int openError() const { return openError_; }
  // Reads records from text held in memory (tests, fuzzing, internal files).
  void openText(std::string_view contents, std::string_view name = "(text)");
  // Reads the records of text that stays unchanged and alive while this
  // reads it, without copying it: records as takeRecords gives them, each
  // ended by a line feed, a CR only just before one, no byte-order mark
  // looked for. With failedAfter the file could not be read
  // past them, and reading past them fails as it did.
  void openTaken(std::string_view records, bool failedAfter, std::string_view name = "(text)");
  // Reads records from a descriptor already open for reading; the file owns it
  // from now on (tests give it a pipe or a socket).
  void openDescriptor(int fd, std::string_view name);

  // Flushes what was written; a failure to write stops the run, and so does a
  // file no longer under its name (removed or replaced since it was
  // created), as what was written to it cannot be found. A no-op when nothing
  // is open.
  void close();
  // Writes out the records written so far; a failure to write stops the run.
  void flush();
  // From now on what is written goes out on a thread of its own, a few large
  // buffers behind; a failed write is then told at the next write, flush or
  // close, as it would have been told at once. Only while writing.
  void writeBehind();
  // Whether the name the file was created under still leads to it.
  bool isStillUnderItsName() const;
  bool isOpen() const { return open_; }
  const std::string& name() const { return name_; }
  // The file's path on the host, as opened (a DOS name mapped, letter case found).
  const std::string& hostPath() const { return hostPath_; }

  // Read statement: starts at the next record, skips the rest of its last
  // record; a format is applied again from its start on a new record when the
  // items outlast it; short records read as blank-padded.
  ReadStatus read(const Format& format, std::span<const DataItem> items);
  ReadStatus read(const Format& format, std::initializer_list<DataItem> items) {
    return read(format, std::span<const DataItem>(items.begin(), items.size()));
  }
  // The next record as it stands, without its ending; false at end of file
  // (or when the file cannot be read, with readFailed() then true).
  bool nextRecord(std::string_view& record);
  // The next count records, or as many as there are, appended to text as
  // the file holds them, each taken as nextRecord takes it and followed by
  // its own ending (a line feed where it has none or a bare CR); returns
  // how many were taken. Of a record longer than `columns`, only those and
  // the first byte after them that is not blank, if any, are kept.
  std::int32_t takeRecords(std::int32_t count, std::string& text, std::size_t columns);
  bool readFailed() const { return readFailed_; }
  // The number of the record read last, 1 for the first; 0 before any.
  std::int64_t recordNumber() const { return recordNumber_; }

  // The next statement reads again the record that the last one ended on.
  void backspace();
  void rewind();

  // Write statement: one record (or more, by the same reuse rule), each CR LF.
  void write(const Format& format, std::span<const OutValue> values);
  void write(const Format& format, std::initializer_list<OutValue> values) {
    write(format, std::span<const OutValue>(values.begin(), values.size()));
  }
  // One record of the given characters, CR LF added.
  void writeRecord(std::string_view record);
  // Records already ended, written as they stand.
  void writeRecords(std::string_view records);
  // The same, where records may be written from their own storage: written
  // behind, a large enough buffer is handed over whole, without a copy.
  // Records is left empty, with the storage of a buffer written before.
  void writeRecordsTaking(std::string& records);

 private:
  bool takeRecord(std::string_view& record);  // nextRecord, inlined where a read statement reuses its format
  ReadStatus readIntegerFields(const Format& format, const DataItem& item, std::string_view record);
  bool startWriting(int fd);
  bool fill();
  void flushOutput();
  void send(std::string_view bytes);  // to the file, whole; a failure stops the run
  void postOutput();  // outGroup_, then outBuffer_, handed to the writer behind
  [[noreturn]] void failBehind();
  [[noreturn]] void failFlush(std::string_view bytes, std::size_t done);
  [[noreturn]] void failWrite(const char* what);
  void skipByteOrderMark();

  bool open_ = false;
  bool writing_ = false;
  bool memory_ = false;
  bool failsAtEnd_ = false;
  bool readFailed_ = false;
  bool atEnd_ = false;
  bool writeFailed_ = false;
  int fd_ = -1;
  int openError_ = 0;
  std::string name_;
  std::string hostPath_;

  // Input: a window of the file starting at file offset bufferStart_.
  std::vector<char> buffer_;
  const char* taken_ = nullptr;  // the window, when it is text read in place
  std::size_t bufferUsed_ = 0;
  std::size_t cursor_ = 0;  // next unread byte in buffer_
  std::int64_t bufferStart_ = 0;
  std::int64_t lastRecordStart_ = -1;  // file offset of the record the last statement ended on
  std::int64_t recordNumber_ = 0;
  std::int64_t lastRecordNumber_ = 0;  // of the record at lastRecordStart_
  std::string memoryText_;
  std::string overlongRecord_;  // the first columns of the last record read, when it was overlong

  // Output.
  std::string outBuffer_;
  // Written behind: buffers taken whole, to be written before outBuffer_.
  std::vector<std::string> outGroup_;
  std::size_t outGroupBytes_ = 0;
  std::size_t behindAt_ = 0;  // bytes handed over at once, growing to a megabyte
  std::int64_t written_ = 0;  // bytes in the file, always whole records
  std::string scratch_;
  std::unique_ptr<WriteBehind> behind_;  // with writeBehind
};

}  // namespace karven
