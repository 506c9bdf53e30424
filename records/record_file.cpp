// RecordFile: records read through a buffer, stepped back and rewound; the read and write statements.
#include "records/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/file_access.h"
#include "platform/stop.h"
#include "records/edit_input.h"
#include "records/edit_output.h"
#include "records/format_walker.h"

namespace karven {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::size_t kFlushAt = 1 << 16;
// Written behind, the buffers are larger: fewer hand-overs, fewer wake-ups;
// the first ones smaller, so that the writer behind starts sooner.
constexpr std::size_t kBehindAt = 1 << 20;
constexpr std::size_t kFirstBehindAt = 1 << 17;
// Records written behind are handed over in their own storage from this size.
constexpr std::size_t kTakenAt = 1 << 14;
// Columns kept of an absurdly long record; no format looks past a few hundred.
constexpr std::size_t kMaxRecord = 1 << 16;
// Editors put one before the first line of a text file saved as UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the first `done` bytes of whole records up to their last
// record end; records never hold a line feed of their own.
std::size_t wholeRecords(std::string_view records, std::size_t done) {
  const std::size_t lastEnd = records.substr(0, done).rfind('\n');
  return lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
}

// How many of the bytes are c: a record's CR is found as fast as its line feed.
std::int64_t countOf(const char* from, const char* end, char c) {
  std::int64_t total = 0;
  while (from < end) {
    from = static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    if (from == nullptr) break;
    ++total;
    ++from;
  }
  return total;
}

std::string trimmedName(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && static_cast<unsigned char>(name[n - 1]) <= 32) --n;
  return std::string(name.substr(0, n));
}

// One field of a record; columns past its end read as blanks.
std::string_view fieldAt(std::string_view record, std::size_t column, std::size_t width) {
  if (column >= record.size()) return {};
  return record.substr(column, std::min(width, record.size() - column));
}

bool convert(const DataItem& item, std::int32_t index, const FormatWalker::Field& field, std::string_view record) {
  const EditDescriptor& e = *field.edit;
  switch (item.type) {
    case ItemType::Text: {
      char* text = static_cast<char*>(item.target) + static_cast<std::size_t>(index) * static_cast<std::size_t>(item.textLength);
      const std::size_t len = static_cast<std::size_t>(item.textLength);
      const std::size_t w = field.width;
      if (e.kind != EditDescriptor::Kind::A) {
        stopRun("format edit I or F given a text item");
      }
      // Aw: w < L takes w characters then blanks; w > L the rightmost L.
      const std::size_t skip = w > len ? w - len : 0;
      const std::string_view f = fieldAt(record, field.column + skip, std::min(w, len));
      if (!f.empty()) std::memcpy(text, f.data(), f.size());
      std::memset(text + f.size(), ' ', len - f.size());
      return true;
    }
    case ItemType::Integer: {
      auto* v = static_cast<std::int32_t*>(item.target) + index;
      const std::string_view f = fieldAt(record, field.column, field.width);
      if (e.kind == EditDescriptor::Kind::I) return readIntegerField(f, *v);
      if (e.kind == EditDescriptor::Kind::F) return readRealField(f, e.decimals, *v);
      stopRun("format edit A given a numeric item");
    }
    case ItemType::Real: {
      auto* v = static_cast<float*>(item.target) + index;
      const std::string_view f = fieldAt(record, field.column, field.width);
      if (e.kind == EditDescriptor::Kind::I) {
        std::int32_t plain;
        if (readPlainInteger(f, plain)) {
          *v = static_cast<float>(plain);
          return true;
        }
        return readIntegerField(f, *v);
      }
      if (e.kind == EditDescriptor::Kind::F) return readRealField(f, e.decimals, *v);
      stopRun("format edit A given a numeric item");
    }
  }
  return false;
}

}  // namespace

RecordFile::~RecordFile() {
  try {
    close();
  } catch (const Stop&) {
    // A destructor cannot report; the mains close their files explicitly.
  }
}

bool RecordFile::openExisting(std::string_view name) {
  close();
  name_ = trimmedName(name);
  const int fd = platform::openExistingForRead(name_, hostPath_);
  openError_ = fd < 0 ? errno : 0;
  if (fd < 0) return false;
  openDescriptor(fd, name_);
  return true;
}

bool RecordFile::openHostFile(const std::string& path, std::string_view name) {
  close();
  hostPath_ = path;
  const int fd = platform::openPathForRead(path);
  openError_ = fd < 0 ? errno : 0;
  if (fd < 0) return false;
  openDescriptor(fd, name);
  return true;
}

void RecordFile::openDescriptor(int fd, std::string_view name) {
  close();
  name_ = std::string(name);
  fd_ = fd;
  open_ = true;
  writing_ = memory_ = readFailed_ = atEnd_ = failsAtEnd_ = false;
  taken_ = nullptr;
  buffer_.resize(kReadChunk);
  bufferUsed_ = cursor_ = 0;
  bufferStart_ = 0;
  lastRecordStart_ = -1;
  recordNumber_ = lastRecordNumber_ = 0;
}

bool RecordFile::createNew(std::string_view name) {
  close();
  std::optional<platform::CreatedFile> created = platform::CreatedFile::create(trimmedName(name));
  openError_ = created ? 0 : errno;
  if (!created) return false;
  writeInto(std::move(*created), name);
  return true;
}

void RecordFile::writeInto(platform::CreatedFile created, std::string_view name) {
  close();
  name_ = trimmedName(name);
  hostPath_ = created.path();
  startWriting(created.release());
}

bool RecordFile::startWriting(int fd) {
  fd_ = fd;
  if (fd_ < 0) return false;
  open_ = writing_ = true;
  memory_ = readFailed_ = writeFailed_ = false;
  written_ = 0;
  outBuffer_.clear();
  return true;
}

void RecordFile::openText(std::string_view contents, std::string_view name) {
  close();
  name_ = std::string(name);
  memoryText_.assign(contents);
  open_ = memory_ = atEnd_ = true;
  writing_ = readFailed_ = failsAtEnd_ = false;
  taken_ = nullptr;
  buffer_.assign(memoryText_.begin(), memoryText_.end());
  bufferUsed_ = buffer_.size();
  cursor_ = 0;
  bufferStart_ = 0;
  lastRecordStart_ = -1;
  recordNumber_ = lastRecordNumber_ = 0;
}

void RecordFile::openTaken(std::string_view records, bool failedAfter, std::string_view name) {
  close();
  name_.assign(name);
  open_ = memory_ = atEnd_ = true;
  writing_ = readFailed_ = false;
  failsAtEnd_ = failedAfter;
  taken_ = records.data();
  bufferUsed_ = records.size();
  cursor_ = 0;
  bufferStart_ = 0;
  lastRecordStart_ = -1;
  recordNumber_ = lastRecordNumber_ = 0;
}

void RecordFile::close() {
  if (!open_) return;
  open_ = false;
  if (memory_) {
    memory_ = false;
    return;
  }
  if (!writing_) {
    ::close(std::exchange(fd_, -1));
    return;
  }
  writing_ = false;
  // The descriptor is released whichever way this ends, once the writer
  // behind is done with it.
  struct Release {
    int& fd;
    std::unique_ptr<WriteBehind>& behind;
    ~Release() {
      behind.reset();
      if (fd >= 0) ::close(std::exchange(fd, -1));
    }
  } release{fd_, behind_};
  // After a failed write the file was cut back already, and the failure told.
  if (writeFailed_) return;
  flushOutput();
  // A sequential file ends at its last record written.
  if (::ftruncate(fd_, written_) != 0) failWrite("cannot set the end of");
  if (!platform::isSameFile(fd_, hostPath_)) {
    stopRun("file " + name_ + " was removed or replaced while it was written: the records written to it are not " +
            "under its name");
  }
  if (::close(std::exchange(fd_, -1)) != 0) failWrite("cannot close");
}

void RecordFile::flush() {
  if (open_ && writing_ && !writeFailed_) flushOutput();
}

void RecordFile::writeBehind() {
  if (open_ && writing_ && !writeFailed_ && !behind_) {
    flushOutput();
    behind_ = std::make_unique<WriteBehind>(fd_);
    behindAt_ = kFirstBehindAt;
    outBuffer_.reserve(kBehindAt + kBehindAt / 2);
  }
}

bool RecordFile::isStillUnderItsName() const {
  if (!open_ || !writing_) return false;
  return platform::isSameFile(fd_, hostPath_);
}

void RecordFile::failWrite(const char* what) {
  const std::string reason = std::strerror(errno);
  stopRun(std::string(what) + " file " + name_ + ": " + reason);
}

void RecordFile::failFlush(std::string_view bytes, std::size_t done) {
  const int error = errno;
  writeFailed_ = true;
  // Part of the bytes may have reached the file, ending inside a record:
  // the file is cut back to the last whole one, then the failure is told.
  written_ += static_cast<std::int64_t>(wholeRecords(bytes, done));
  outBuffer_.clear();
  outGroup_.clear();
  std::string cut;
  if (::ftruncate(fd_, written_) != 0) {
    cut = "; the file could not be cut back to its last whole record: " + std::string(std::strerror(errno));
  }
  stopRun("cannot write file " + name_ + ": " + std::strerror(error) + cut);
}

void RecordFile::skipByteOrderMark() {
  while (bufferUsed_ < kByteOrderMark.size() && fill()) {
  }
  if (std::string_view(buffer_.data(), bufferUsed_).starts_with(kByteOrderMark)) cursor_ = kByteOrderMark.size();
}

bool RecordFile::fill() {
  if (atEnd_ || memory_) return false;
  // Keep the record the last statement ended on, so that stepping back stays in memory.
  std::size_t keep = cursor_;
  if (lastRecordStart_ >= bufferStart_) {
    keep = std::min(keep, static_cast<std::size_t>(lastRecordStart_ - bufferStart_));
  }
  if (keep > 0) {
    std::memmove(buffer_.data(), buffer_.data() + keep, bufferUsed_ - keep);
    bufferUsed_ -= keep;
    cursor_ -= keep;
    bufferStart_ += static_cast<std::int64_t>(keep);
  }
  if (buffer_.size() - bufferUsed_ < kReadChunk) buffer_.resize(bufferUsed_ + kReadChunk);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + bufferUsed_, buffer_.size() - bufferUsed_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readFailed_ = true;
      atEnd_ = true;
      return false;
    }
    if (n == 0) {
      atEnd_ = true;
      return false;
    }
    bufferUsed_ += static_cast<std::size_t>(n);
    return true;
  }
}

// Inlined into the read statement, which takes a record each time its format is reused.
[[gnu::always_inline]] inline bool RecordFile::takeRecord(std::string_view& record) {
  if (!open_ || writing_) return false;
  // Records taken from a file were taken after its byte-order mark.
  if (bufferStart_ == 0 && cursor_ == 0 && taken_ == nullptr) skipByteOrderMark();
  std::size_t scanFrom = cursor_;
  // A record longer than kMaxRecord: its first columns are kept aside and the
  // rest is dropped as it is read, so a file without record ends (a disk full
  // of NULs) never needs memory in proportion to its size.
  bool overlong = false;
  std::int64_t overlongStart = 0;
  auto finishOverlong = [&](std::size_t nextCursor) {
    lastRecordStart_ = overlongStart;
    lastRecordNumber_ = ++recordNumber_;
    cursor_ = nextCursor;
    record = overlongRecord_;
    return true;
  };
  for (;;) {
    const char* base = taken_ != nullptr ? taken_ : buffer_.data();
    const std::size_t end = bufferUsed_;
    // The record ends at the first CR or LF. In records taken, a CR stands
    // only before a line feed: the one before it is looked at alone.
    std::size_t i = end;
    if (scanFrom < end) {
      const auto* lf = static_cast<const char*>(std::memchr(base + scanFrom, '\n', end - scanFrom));
      const std::size_t limit = lf ? static_cast<std::size_t>(lf - base) : end;
      if (taken_ != nullptr) {
        i = limit > scanFrom && base[limit - 1] == '\r' ? limit - 1 : limit;
      } else {
        const auto* cr = static_cast<const char*>(std::memchr(base + scanFrom, '\r', limit - scanFrom));
        i = cr ? static_cast<std::size_t>(cr - base) : limit;
      }
    }
    if (i < end) {
      // CR LF: the byte after the CR must be in memory before the record is complete.
      if (base[i] == '\r' && i + 1 == end && !atEnd_) {
        const std::size_t offset = i - cursor_;
        fill();
        scanFrom = cursor_ + offset;
        continue;
      }
      const std::size_t start = cursor_;
      std::size_t next = i + 1;
      if (base[i] == '\r' && next < end && base[next] == '\n') ++next;
      if (overlong) return finishOverlong(next);
      lastRecordStart_ = bufferStart_ + static_cast<std::int64_t>(start);
      lastRecordNumber_ = ++recordNumber_;
      cursor_ = next;
      record = std::string_view(base + start, std::min(i - start, kMaxRecord));
      return true;
    }
    if (atEnd_) {
      // Bytes cut off by a failed read are no record.
      if (readFailed_) return false;
      if (overlong) return finishOverlong(end);
      if (cursor_ >= end) {
        readFailed_ = failsAtEnd_;
        return false;
      }
      const std::size_t start = cursor_;
      lastRecordStart_ = bufferStart_ + static_cast<std::int64_t>(start);
      lastRecordNumber_ = ++recordNumber_;
      cursor_ = end;
      record = std::string_view(base + start, std::min(end - start, kMaxRecord));
      return true;
    }
    if (!overlong && end - cursor_ > kMaxRecord) {
      overlong = true;
      overlongStart = bufferStart_ + static_cast<std::int64_t>(cursor_);
      overlongRecord_.assign(base + cursor_, kMaxRecord);
    }
    if (overlong) {
      // Everything in the window is inside the record: drop it. Stepping back
      // to this record reads it from the file again.
      bufferStart_ += static_cast<std::int64_t>(end);
      bufferUsed_ = cursor_ = 0;
      fill();
      scanFrom = 0;
      continue;
    }
    const std::size_t offset = end - cursor_;
    fill();
    scanFrom = cursor_ + offset;
  }
}

bool RecordFile::nextRecord(std::string_view& record) { return takeRecord(record); }

std::int32_t RecordFile::takeRecords(std::int32_t count, std::string& text, std::size_t columns) {
  std::int32_t taken = 0;
  while (taken < count) {
    // The records whole in the window, each ended by a line feed, found
    // without a look at each byte, and taken at once when no CR among them
    // ends one alone and none is longer than columns. The first record of
    // the file may begin with a byte-order mark.
    const char* base = taken_ != nullptr ? taken_ : buffer_.data();
    const char* from = base + cursor_;
    const char* const end = base + bufferUsed_;
    const char* at = from;
    const char* lastStart = from;
    std::int32_t found = 0;
    std::int64_t endedByCrLf = 0;
    bool plain = open_ && !writing_ && !(bufferStart_ == 0 && cursor_ == 0 && taken_ == nullptr);
    while (plain && taken + found < count && at < end) {
      const auto* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      if (lf == nullptr) break;
      const bool crLf = lf > at && lf[-1] == '\r';
      if (static_cast<std::size_t>(lf - at) - (crLf ? 1 : 0) > columns) break;
      endedByCrLf += crLf ? 1 : 0;
      lastStart = at;
      at = lf + 1;
      ++found;
    }
    if (found > 0 && countOf(from, at, '\r') == endedByCrLf) {
      text.append(from, static_cast<std::size_t>(at - from));
      lastRecordStart_ = bufferStart_ + (lastStart - base);
      recordNumber_ += found;
      lastRecordNumber_ = recordNumber_;
      cursor_ = static_cast<std::size_t>(at - base);
      taken += found;
      continue;
    }
    // One at a time where that does not hold.
    std::string_view record;
    if (!takeRecord(record)) break;
    text.append(record.substr(0, columns));
    if (record.size() > columns) {
      const std::string_view rest = record.substr(columns);
      const auto notBlank = std::find_if(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
      if (notBlank != rest.end()) text.push_back(*notBlank);
    }
    text.push_back('\n');
    ++taken;
  }
  return taken;
}

void RecordFile::backspace() {
  if (!open_ || writing_ || lastRecordStart_ < 0) return;
  recordNumber_ = lastRecordNumber_ - 1;
  if (lastRecordStart_ >= bufferStart_) {
    cursor_ = static_cast<std::size_t>(lastRecordStart_ - bufferStart_);
    return;
  }
  // Only a record longer than the window falls out of it.
  if (::lseek(fd_, lastRecordStart_, SEEK_SET) < 0) {
    readFailed_ = true;
    return;
  }
  bufferStart_ = lastRecordStart_;
  bufferUsed_ = cursor_ = 0;
  atEnd_ = readFailed_ = false;
}

void RecordFile::rewind() {
  if (!open_ || writing_) return;
  lastRecordStart_ = -1;
  recordNumber_ = lastRecordNumber_ = 0;
  if (memory_) {
    cursor_ = 0;
    return;
  }
  if (bufferStart_ == 0) {
    cursor_ = 0;
    return;
  }
  if (::lseek(fd_, 0, SEEK_SET) < 0) {
    readFailed_ = true;
    return;
  }
  bufferStart_ = 0;
  bufferUsed_ = cursor_ = 0;
  atEnd_ = readFailed_ = false;
}

ReadStatus RecordFile::read(const Format& format, std::span<const DataItem> items) {
  std::string_view record;
  if (!nextRecord(record)) return readFailed_ ? ReadStatus::error : ReadStatus::endOfFile;
  if (items.size() == 1 && items[0].type == ItemType::Real && format.integerFieldWidth() > 0) {
    return readIntegerFields(format, items[0], record);
  }
  FormatWalker walker(format);
  for (const DataItem& item : items) {
    for (std::int32_t k = 0; k < item.count; ++k) {
      const FormatWalker::Field field = walker.next(static_cast<std::size_t>(item.textLength));
      if (field.newRecord && !takeRecord(record)) return readFailed_ ? ReadStatus::error : ReadStatus::endOfFile;
      if (!convert(item, k, field, record)) return ReadStatus::error;
    }
  }
  return ReadStatus::ok;
}

// Survey readings, (12I6): the walker's columns worked out directly, every
// field converted as convert() converts it.
ReadStatus RecordFile::readIntegerFields(const Format& format, const DataItem& item, std::string_view record) {
  const auto width = static_cast<std::size_t>(format.integerFieldWidth());
  const std::size_t perRecord = format.edits().size();
  const auto count = static_cast<std::size_t>(std::max(item.count, 0));
  auto* value = static_cast<float*>(item.target);
  std::size_t column = 0;
  for (std::size_t k = 0; k < count;) {
    if (column == perRecord * width) {
      if (!takeRecord(record)) return readFailed_ ? ReadStatus::error : ReadStatus::endOfFile;
      column = 0;
    }
    // Six columns of digits, as nearly every reading is written: the rest
    // of the record's fields in one run, up to the first that is not.
    if (kAllDigitsWords && width == 6) {
      const std::size_t run = std::min({perRecord - column / 6, count - k, (record.size() - std::min(column, record.size())) / 6});
      const char* text = record.data() + column;
      std::size_t taken = 0;
      for (std::int32_t plain; taken < run && all_digits::read<6>(text + 6 * taken, plain); ++taken) {
        value[k + taken] = static_cast<float>(plain);
      }
      k += taken;
      column += 6 * taken;
      if (taken == run && (k == count || column == perRecord * width)) continue;
    }
    const std::string_view field = fieldAt(record, column, width);
    column += width;
    std::int32_t plain;
    if (readAllDigits(field, plain) || readPlainInteger(field, plain)) {
      value[k] = static_cast<float>(plain);
    } else if (!readIntegerField(field, value[k])) {
      return ReadStatus::error;
    }
    ++k;
  }
  return ReadStatus::ok;
}

void RecordFile::flushOutput() {
  if (behind_) {
    if (!outBuffer_.empty() || !outGroup_.empty()) postOutput();
    if (!behind_->drain()) failBehind();
    written_ = behind_->written();
    return;
  }
  send(outBuffer_);
  outBuffer_.clear();
}

void RecordFile::postOutput() {
  if (!outBuffer_.empty()) {
    outGroup_.push_back(std::exchange(outBuffer_, behind_->spare()));
  }
  outGroupBytes_ = 0;
  behindAt_ = std::min(behindAt_ * 2, kBehindAt);
  if (!behind_->post(outGroup_)) failBehind();
}

void RecordFile::failBehind() {
  behind_->drain();
  const WriteBehind::Failure& failure = behind_->failure();
  written_ = behind_->written();
  errno = failure.error;
  failFlush(failure.bytes, failure.done);
}

void RecordFile::send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) failFlush(bytes, done);
    done += static_cast<std::size_t>(n);
  }
  written_ += static_cast<std::int64_t>(bytes.size());
}

void RecordFile::writeRecord(std::string_view record) {
  if (!open_ || !writing_) stopRun("write to file " + name_ + " that is not open for writing");
  outBuffer_.append(record);
  outBuffer_.append("\r\n");
  if (behind_) {
    if (outGroupBytes_ + outBuffer_.size() >= behindAt_) postOutput();
  } else if (outBuffer_.size() >= kFlushAt) {
    flushOutput();
  }
}

void RecordFile::writeRecords(std::string_view records) {
  if (!open_ || !writing_) stopRun("write to file " + name_ + " that is not open for writing");
  if (behind_) {
    outBuffer_.append(records);
    if (outGroupBytes_ + outBuffer_.size() >= behindAt_) postOutput();
    return;
  }
  // As many as a buffer holds go out from where they are, without a copy.
  if (records.size() >= kFlushAt) {
    flushOutput();
    send(records);
    return;
  }
  outBuffer_.append(records);
  if (outBuffer_.size() >= kFlushAt) flushOutput();
}

void RecordFile::writeRecordsTaking(std::string& records) {
  // Short ones cost less to copy than to hand over.
  if (!behind_ || records.size() < kTakenAt) {
    writeRecords(records);
    records.clear();
    return;
  }
  if (!open_ || !writing_) stopRun("write to file " + name_ + " that is not open for writing");
  // What was written before them goes first.
  if (!outBuffer_.empty()) {
    outGroupBytes_ += outBuffer_.size();
    outGroup_.push_back(std::exchange(outBuffer_, behind_->spare()));
  }
  outGroupBytes_ += records.size();
  outGroup_.push_back(std::exchange(records, behind_->spare()));
  if (outGroupBytes_ >= behindAt_) postOutput();
}

void RecordFile::write(const Format& format, std::span<const OutValue> values) {
  FormatWalker walker(format);
  scratch_.clear();
  for (const OutValue& v : values) {
    const FormatWalker::Field field = walker.next(v.text.size());
    if (field.newRecord) {
      writeRecord(scratch_);
      scratch_.clear();
    }
    const EditDescriptor& e = *field.edit;
    if (scratch_.size() < field.column + field.width) scratch_.resize(field.column + field.width, ' ');
    char* out = scratch_.data() + field.column;
    switch (e.kind) {
      case EditDescriptor::Kind::A:
        if (v.type != ItemType::Text) stopRun("format edit A given a number");
        writeTextField(out, static_cast<std::int32_t>(field.width), v.text);
        break;
      case EditDescriptor::Kind::I:
        if (v.type != ItemType::Integer) stopRun("format edit I given a value that is not an integer");
        writeIntegerField(out, e.width, v.integer);
        break;
      case EditDescriptor::Kind::F:
        if (v.type == ItemType::Text) stopRun("format edit F given a text");
        if (v.type == ItemType::Real) {
          writeFixedField(out, e.width, e.decimals, v.real);
        } else {
          writeFixedFieldOfInteger(out, e.width, e.decimals, v.integer);
        }
        break;
      case EditDescriptor::Kind::X:
        break;
    }
  }
  writeRecord(scratch_);
}

}  // namespace karven
