// The settings table read from its CSV file, each cell checked as the option
// of the same name is.
#include "batch/settings_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "batch/csv_rows.h"
#include "platform/file_access.h"
#include "platform/letter_case.h"
#include "records/control_bytes.h"

namespace karven {

namespace {

// Far more than one row per survey file of any run needs; a larger file is
// not taken for a table.
constexpr std::size_t kLargestTable = 16u << 20;

enum class Column { file, datum, zone, number };

struct ColumnKind {
  std::string_view name;
  Column column;
  std::optional<double> GivenSettings::*number = nullptr;
};

// In the order the messages list them.
constexpr std::array<ColumnKind, 9> kColumns = {{
    {"file", Column::file},
    {"datum", Column::datum},
    {"zone", Column::zone},
    {"easting_add", Column::number, &GivenSettings::eastingAdd},
    {"northing_add", Column::number, &GivenSettings::northingAdd},
    {"bearing_correction", Column::number, &GivenSettings::bearingCorrection},
    {"origin_easting", Column::number, &GivenSettings::originEasting},
    {"origin_northing", Column::number, &GivenSettings::originNorthing},
    {"bearing", Column::number, &GivenSettings::bearing},
}};

std::string columnList() {
  std::string list;
  for (const ColumnKind& kind : kColumns) {
    if (!list.empty()) list += ", ";
    list += kind.name;
  }
  return list;
}

// A cell's text in a message: quoted, on the message's one line, and not
// much longer than a name.
std::string shown(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  const bool cut = text.size() > kLongest;
  if (cut) {
    text = text.substr(0, kLongest);
    // Not in the middle of a UTF-8 character.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u) text.remove_suffix(1);
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0u) text.remove_suffix(1);
  }
  return "\"" + withControlBytesEscaped(text) + (cut ? "...\"" : "\"");
}

// A sign of "+" allowed, as on the command line, though from_chars takes only "-".
std::string_view withoutPlus(std::string_view text) {
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  return text;
}

// The whole text as one number; finite tells whether it is one.
bool readFinite(std::string_view text, double& value, bool& finite) {
  text = withoutPlus(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  finite = error == std::errc{} && std::isfinite(value);
  return !text.empty() && end == text.data() + text.size() &&
         (error == std::errc{} || error == std::errc::result_out_of_range);
}

bool readZone(std::string_view text, std::int32_t& zone) {
  text = withoutPlus(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zone);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() && zone >= kFirstAmgZone &&
         zone <= kLastAmgZone;
}

bool hasControlByte(std::string_view text) {
  for (const char c : text) {
    if (isControlByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// Why the cell is refused, or empty; a good cell's value goes into the row.
std::string readCell(const ColumnKind& kind, std::string_view cell, SettingsRow& row) {
  switch (kind.column) {
    case Column::file:
      if (cell.empty()) return "empty: each row names a survey file or a pattern of names";
      if (hasControlByte(cell)) return shown(cell) + ": a name holds no control characters";
      row.file = cell;
      return {};
    case Column::datum:
      for (const AmgDatum datum : {AmgDatum::agd66, AmgDatum::agd84}) {
        if (equalsIgnoringCase(cell, datumName(datum))) {
          row.given.datum = datum;
          return {};
        }
      }
      return "unknown datum " + shown(cell) + ": AGD66 or AGD84";
    case Column::zone: {
      std::int32_t zone = 0;
      if (!readZone(cell, zone)) {
        return shown(cell) + " is not an AMG zone: " + std::to_string(kFirstAmgZone) + " to " +
               std::to_string(kLastAmgZone);
      }
      row.given.zone = zone;
      return {};
    }
    case Column::number: {
      double value = 0.0;
      bool finite = false;
      if (!readFinite(cell, value, finite)) return shown(cell) + " is not a number";
      if (!finite) return shown(cell) + " is not a finite number";
      row.given.*kind.number = value;
      return {};
    }
  }
  return {};
}

class TableReader {
 public:
  TableReader(std::string_view name, std::string& error) : error_(error), shownName_(withControlBytesEscaped(name)) {
    table_.name = name;
  }

  std::optional<SettingsTable> readFile() {
    std::string text;
    if (!readText(text)) return std::nullopt;
    return fromText(text);
  }

  std::optional<SettingsTable> fromText(std::string_view text) {
    std::vector<CsvRow> rows;
    CsvFault fault;
    // The rows before a break in the form are checked first: the first
    // problem in the file is the one told.
    const bool formed = readCsvRows(text, rows, fault);
    if (rows.empty()) {
      if (!formed) {
        refuse(fault.line, fault.cell, true, fault.what);
      } else {
        error_ = shownName_ + ": no header row: the first line names the columns, " + columnList() +
                 ", file among them";
      }
      return std::nullopt;
    }
    if (!readHeader(rows.front())) return std::nullopt;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      if (!readRow(rows[i])) return std::nullopt;
    }
    if (!formed) {
      refuse(fault.line, fault.cell, false, fault.what);
      return std::nullopt;
    }
    return std::move(table_);
  }

 private:
  bool readText(std::string& text) {
    std::string resolved;
    const int fd = platform::openExistingForRead(table_.name, resolved);
    if (fd < 0) return systemFault(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) return closeWith(fd, errno);
    if (static_cast<std::uintmax_t>(st.st_size) > kLargestTable) return closeWith(fd, EFBIG);
    text.resize(static_cast<std::size_t>(st.st_size));
    // The file may grow while it is read: at most one byte more than the
    // largest table is taken, to tell that it has.
    std::size_t filled = 0;
    for (;;) {
      if (filled == text.size()) {
        if (text.size() > kLargestTable) return closeWith(fd, EFBIG);
        text.resize(std::min(std::max<std::size_t>(text.size() * 2, 4096), kLargestTable + 1));
      }
      const ssize_t got = read(fd, text.data() + filled, text.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return closeWith(fd, errno);
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    close(fd);
    text.resize(filled);
    return true;
  }

  bool closeWith(int fd, int error) {
    close(fd);
    return systemFault(error);
  }

  bool systemFault(int error) {
    error_ = shownName_ + ": " +
             (error == EFBIG ? "larger than " + std::to_string(kLargestTable >> 20) + " MiB, more than a table of settings holds"
                             : std::string(std::strerror(error)));
    return false;
  }

  // The header's columns are told by their number, a row's by their name.
  std::string columnText(std::size_t cell, bool header) const {
    if (!header && cell < columns_.size()) return std::string(columns_[cell]->name);
    return std::to_string(cell + 1);
  }

  void refuse(std::int32_t line, std::optional<std::size_t> cell, bool header, std::string_view why) {
    error_ = shownName_ + ", line " + std::to_string(line);
    if (cell) error_ += ", column " + columnText(*cell, header);
    error_.append(": ").append(why);
  }

  bool readHeader(const CsvRow& header) {
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
      const std::string& cell = header.cells[i];
      const ColumnKind* kind = nullptr;
      for (const ColumnKind& known : kColumns) {
        if (equalsIgnoringCase(cell, known.name)) kind = &known;
      }
      if (kind == nullptr) {
        refuse(header.line, i, true, "unknown column " + shown(cell) + ": the columns are " + columnList());
        return false;
      }
      for (const ColumnKind* taken : columns_) {
        if (taken == kind) {
          refuse(header.line, i, true, "column " + shown(cell) + " is given twice");
          return false;
        }
      }
      columns_.push_back(kind);
    }
    for (const ColumnKind* kind : columns_) {
      if (kind->column == Column::file) return true;
    }
    refuse(header.line, std::nullopt, true, "no column \"file\": each row names the survey files it is for");
    return false;
  }

  bool readRow(const CsvRow& cells) {
    if (cells.cells.size() != columns_.size()) {
      refuse(cells.line, std::nullopt, false,
             std::to_string(cells.cells.size()) + (cells.cells.size() == 1 ? " cell" : " cells") +
                 " where the header has " + std::to_string(columns_.size()) +
                 (columns_.size() == 1 ? " column" : " columns"));
      return false;
    }
    SettingsRow row;
    row.line = cells.line;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const std::string& cell = cells.cells[i];
      // An empty cell takes the command line's value; a row always names its files.
      if (cell.empty() && columns_[i]->column != Column::file) continue;
      if (const std::string why = readCell(*columns_[i], cell, row); !why.empty()) {
        refuse(cells.line, i, false, why);
        return false;
      }
    }
    table_.rows.push_back(std::move(row));
    return true;
  }

  std::string& error_;
  const std::string shownName_;
  SettingsTable table_;
  std::vector<const ColumnKind*> columns_;
};

}  // namespace

GivenSettings givenBy(const SurveySettings& settings) {
  GivenSettings given;
  if (settings.grid) {
    given.datum = settings.grid->datum;
    given.zone = settings.grid->zone;
  }
  const HeaderAdjustment& adjustment = settings.adjustment;
  given.originEasting = adjustment.originEasting;
  given.originNorthing = adjustment.originNorthing;
  given.bearing = adjustment.bearing;
  given.eastingAdd = adjustment.eastingAdd;
  given.northingAdd = adjustment.northingAdd;
  given.bearingCorrection = adjustment.bearingCorrection;
  return given;
}

std::optional<SettingsTable> readSettingsTable(std::string_view name, std::string& error) {
  return TableReader(name, error).readFile();
}

std::optional<SettingsTable> settingsTableFromText(std::string_view name, std::string_view text, std::string& error) {
  return TableReader(name, error).fromText(text);
}

}  // namespace karven
