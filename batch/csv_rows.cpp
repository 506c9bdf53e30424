// A CSV text split into rows and cells, quotes undone, with the line of each row.
#include "batch/csv_rows.h"

#include <limits>

namespace karven {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

class CsvReader {
 public:
  CsvReader(std::string_view text, std::vector<CsvRow>& rows, CsvFault& fault)
      : text_(text), rows_(rows), fault_(fault) {}

  bool run() {
    if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    while (!atEnd()) {
      // Blanks to the end of the line, or of the text, are no row.
      const std::size_t start = at_;
      skipBlanks();
      if (atEnd()) break;
      if (const std::size_t end = lineEnd(); end != 0) {
        at_ += end;
        if (!newLine()) return false;
        continue;
      }
      at_ = start;
      if (!row()) return false;
    }
    return true;
  }

 private:
  bool atEnd() const { return at_ >= text_.size(); }

  // The length of a line end at the reading position, or 0.
  std::size_t lineEnd() const {
    if (atEnd()) return 0;
    if (text_[at_] == '\n') return 1;
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') return 2;
    return 0;
  }

  bool newLine() {
    if (line_ == std::numeric_limits<std::int32_t>::max()) return fail("more lines than a table holds");
    ++line_;
    return true;
  }

  void skipBlanks() {
    while (!atEnd() && isBlank(text_[at_])) ++at_;
  }

  bool fail(std::string_view what) {
    fault_.line = line_;
    fault_.cell = cell_;
    fault_.what = what;
    return false;
  }

  bool row() {
    CsvRow row;
    row.line = line_;
    for (cell_ = 0;; ++cell_) {
      std::string& cell = row.cells.emplace_back();
      skipBlanks();
      if (!(!atEnd() && text_[at_] == '"' ? quotedCell(cell) : plainCell(cell))) return false;
      if (atEnd()) break;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      // The cell readers stop only at a comma or a line end.
      at_ += lineEnd();
      if (!newLine()) return false;
      break;
    }
    rows_.push_back(std::move(row));
    return true;
  }

  bool plainCell(std::string& cell) {
    const std::size_t start = at_;
    while (!atEnd() && text_[at_] != ',' && lineEnd() == 0) {
      if (text_[at_] == '"') return fail("a quote in a cell that does not start with one");
      if (text_[at_] == '\r') return fail("a carriage return that ends no line: lines end in CR LF or LF");
      ++at_;
    }
    std::size_t end = at_;
    while (end > start && isBlank(text_[end - 1])) --end;
    cell.assign(text_.substr(start, end - start));
    return true;
  }

  bool quotedCell(std::string& cell) {
    const std::int32_t opened = line_;
    ++at_;
    for (;;) {
      if (atEnd()) {
        line_ = opened;
        return fail("a quoted cell is not closed");
      }
      const char c = text_[at_++];
      if (c == '"') {
        if (atEnd() || text_[at_] != '"') break;
        ++at_;
      } else if (c == '\n' && !newLine()) {
        return false;
      }
      cell.push_back(c);
    }
    skipBlanks();
    if (!atEnd() && text_[at_] != ',' && lineEnd() == 0) return fail("text after a quoted cell's closing quote");
    return true;
  }

  std::string_view text_;
  std::vector<CsvRow>& rows_;
  CsvFault& fault_;
  std::size_t at_ = 0;
  std::int32_t line_ = 1;
  std::size_t cell_ = 0;
};

}  // namespace

bool readCsvRows(std::string_view text, std::vector<CsvRow>& rows, CsvFault& fault) {
  rows.clear();
  return CsvReader(text, rows, fault).run();
}

}  // namespace karven
