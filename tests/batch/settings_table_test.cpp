// The table of per-file settings: its CSV read as OGR's CSV reader reads it,
// every refusal in its words, and the settings each survey file takes from it.
#include "batch/settings_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "tests/batch/gis_run.h"
#include "tests/support/in_directory.h"
#include "tests/support/program_run.h"

namespace karven {

// Failures name every setting given.
void PrintTo(const GivenSettings& g, std::ostream* os) {
  const auto put = [&](const char* name, const auto& value) {
    if (value) *os << " " << name << "=" << *value;
  };
  *os << "{";
  if (g.datum) *os << " datum=" << datumName(*g.datum);
  put("zone", g.zone);
  put("originEasting", g.originEasting);
  put("originNorthing", g.originNorthing);
  put("bearing", g.bearing);
  put("eastingAdd", g.eastingAdd);
  put("northingAdd", g.northingAdd);
  put("bearingCorrection", g.bearingCorrection);
  *os << " }";
}

void PrintTo(const SettingsRow& row, std::ostream* os) {
  *os << "line " << row.line << " \"" << row.file << "\" ";
  PrintTo(row.given, os);
}

namespace {

const std::string kFixtures = std::string(KARVEN_SOURCE_DIR) + "/tests/batch/settings";
constexpr const char* kColumnList =
    "file, datum, zone, easting_add, northing_add, bearing_correction, origin_easting, origin_northing, bearing";

// The tables are named as a person gives them, from the folder they are in.
void inFixtures(const std::function<void()>& body) { test_support::inDirectory(kFixtures, body); }

TEST(SettingsTable, EachRefusalIsOneLineNamingTheFileTheLineAndTheColumn) {
  struct Case {
    std::string file;
    std::string message;
  };
  const std::string columns = std::string(": the columns are ") + kColumnList;
  std::string sixtyCharacters;
  for (int i = 0; i < 12; ++i) sixtyCharacters += "AGD66";
  const Case cases[] = {
      {"unknown_column.csv", "unknown_column.csv, line 1, column 3: unknown column \"zome\"" + columns},
      // A trailing comma names a column too.
      {"unnamed_column.csv", "unnamed_column.csv, line 1, column 3: unknown column \"\"" + columns},
      // Names match in either case, so these are one column.
      {"duplicate_column.csv", "duplicate_column.csv, line 1, column 4: column \"ZONE\" is given twice"},
      // Blank lines before the header are counted.
      {"no_file_column.csv", "no_file_column.csv, line 3: no column \"file\": each row names the survey files it is for"},
      {"extra_cell.csv", "extra_cell.csv, line 3: 3 cells where the header has 2 columns"},
      {"missing_cell.csv", "missing_cell.csv, line 2: 1 cell where the header has 2 columns"},
      {"empty_file_cell.csv",
       "empty_file_cell.csv, line 2, column file: empty: each row names a survey file or a pattern of names"},
      {"control_in_name.csv",
       "control_in_name.csv, line 2, column file: \"HILL1\\x09.KUV\": a name holds no control characters"},
      {"bad_number.csv", "bad_number.csv, line 2, column northing_add: \"7e\" is not a number"},
      {"number_with_unit.csv", "number_with_unit.csv, line 2, column easting_add: \"12.5m\" is not a number"},
      {"two_signs.csv", "two_signs.csv, line 2, column bearing: \"+-5\" is not a number"},
      {"infinite.csv", "infinite.csv, line 2, column bearing_correction: \"inf\" is not a finite number"},
      {"not_a_number.csv", "not_a_number.csv, line 2, column origin_easting: \"NaN\" is not a finite number"},
      {"out_of_range.csv", "out_of_range.csv, line 2, column origin_northing: \"1e999\" is not a finite number"},
      {"unknown_datum.csv", "unknown_datum.csv, line 2, column datum: unknown datum \"GDA94\": AGD66 or AGD84"},
      // Cut after 60 characters.
      {"long_value.csv", "long_value.csv, line 2, column datum: unknown datum \"" + sixtyCharacters +
                             "...\": AGD66 or AGD84"},
      {"zone_above.csv", "zone_above.csv, line 2, column zone: \"57\" is not an AMG zone: 49 to 56"},
      {"zone_below.csv", "zone_below.csv, line 2, column zone: \"48\" is not an AMG zone: 49 to 56"},
      {"zone_fraction.csv", "zone_fraction.csv, line 2, column zone: \"55.0\" is not an AMG zone: 49 to 56"},
      // Where the quote opened, not where the file ended.
      {"unclosed_quote.csv", "unclosed_quote.csv, line 3, column file: a quoted cell is not closed"},
      {"text_after_quote.csv", "text_after_quote.csv, line 2, column file: text after a quoted cell's closing quote"},
      {"quote_inside.csv", "quote_inside.csv, line 2, column file: a quote in a cell that does not start with one"},
      {"lone_cr.csv",
       "lone_cr.csv, line 1, column 2: a carriage return that ends no line: lines end in CR LF or LF"},
      {"empty.csv", "empty.csv: no header row: the first line names the columns, " + std::string(kColumnList) +
                        ", file among them"},
      {"blank_lines_only.csv", "blank_lines_only.csv: no header row: the first line names the columns, " +
                                   std::string(kColumnList) + ", file among them"},
      // A quote left open takes in the rows after it, until a quote closes it.
      {"line_in_quotes.csv",
       "line_in_quotes.csv, line 2, column file: \"HILL1.KUV,55\\x0aHILL2.KUV\": a name holds no control characters"},
      // The first problem in the file is told, though a later one breaks the form.
      {"bad_cell_before_fault.csv",
       "bad_cell_before_fault.csv, line 2, column zone: \"60\" is not an AMG zone: 49 to 56"},
      {"absent.csv", "absent.csv: No such file or directory"},
      {".", ".: Is a directory"},
  };
  inFixtures([&] {
    for (const Case& c : cases) {
      std::string error;
      EXPECT_FALSE(readSettingsTable(c.file, error)) << c.file;
      EXPECT_EQ(error, c.message) << c.file;
      EXPECT_EQ(error.find('\n'), std::string::npos) << c.file;
    }
  });
}

TEST(SettingsTable, AFileLargerThanAnyTableIsRefusedUnread) {
  test_support::ScratchDir dir;
  dir.write("huge.csv", "file,zone\n");
  ASSERT_EQ(truncate(dir.file("huge.csv").c_str(), (16 << 20) + 1), 0);
  test_support::inDirectory(dir.path(), [] {
    std::string error;
    EXPECT_FALSE(readSettingsTable("huge.csv", error));
    EXPECT_EQ(error, "huge.csv: larger than 16 MiB, more than a table of settings holds");
  });
}

TEST(SettingsTable, RowsReadWithTheirLinesAndCells) {
  struct Case {
    std::string file;
    std::vector<SettingsRow> rows;
  };
  const AmgDatum agd66 = AmgDatum::agd66;
  const AmgDatum agd84 = AmgDatum::agd84;
  const Case cases[] = {
      {"quoting.csv",
       {{2, "A,B.KUV", {.datum = agd66, .zone = 55}},
        {3, "say \"hi\".KUV", {}},
        {4, "C.KUV", {.datum = agd84, .zone = 56}}}},
      // Blanks around a cell are no part of it; inside quotes they are.
      {"blanks.csv", {{2, "spaced.KUV", {.datum = agd66, .zone = 54}}, {3, " kept .KUV", {}}}},
      // The byte-order mark is not part of the first column's name, and a
      // blank line is no row.
      {"bom_crlf.csv", {{2, "HILL1.KUV", {.datum = agd84, .zone = 54, .northingAdd = 1e7}}, {4, "HILL2.KUV", {}}}},
      {"every_column.csv",
       {{2,
         "*",
         {.datum = agd66,
          .zone = 49,
          .originEasting = -250000.0,
          .originNorthing = 6000000.5,
          .bearing = 45.0,
          .eastingAdd = -0.5,
          .northingAdd = 1e7,
          .bearingCorrection = 1.5}}}},
      // The last line needs no line end.
      {"header_only.csv", {}},
  };
  inFixtures([&] {
    for (const Case& c : cases) {
      std::string error;
      const std::optional<SettingsTable> table = readSettingsTable(c.file, error);
      ASSERT_TRUE(table) << c.file << ": " << error;
      EXPECT_EQ(table->name, c.file);
      EXPECT_EQ(table->rows, c.rows) << c.file;
    }
  });
}

std::string fileText(const std::string& path) {
  std::string text;
  FILE* const f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  std::fclose(f);
  return text;
}

// Each row's line, counted past the blank lines and the line ends inside quotes.
TEST(SettingsTable, CellsAsOgrsCsvReaderReadsThem) {
  struct Case {
    const char* file;
    std::vector<std::int32_t> lines;
  };
  const Case cases[] = {
      {"quoting.csv", {1, 2, 3, 4}},
      {"line_in_quotes.csv", {1, 2, 4}},
      {"bom_crlf.csv", {1, 2, 4}},
      {"every_column.csv", {1, 2}},
      {"matching.csv", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    const std::string path = kFixtures + "/" + c.file;
    std::vector<CsvRow> rows;
    CsvFault fault;
    ASSERT_TRUE(readCsvRows(fileText(path), rows, fault)) << c.file << ": line " << fault.line << ": " << fault.what;
    std::vector<std::int32_t> lines;
    for (const CsvRow& row : rows) lines.push_back(row.line);
    EXPECT_EQ(lines, c.lines) << c.file;
    const test_support::CsvTable ogr = test_support::readCsv(path);
    ASSERT_FALSE(rows.empty()) << c.file;
    EXPECT_EQ(rows.front().cells, ogr.columns) << c.file;
    ASSERT_EQ(rows.size() - 1, ogr.rows.size()) << c.file;
    for (std::size_t i = 0; i < ogr.rows.size(); ++i) {
      EXPECT_EQ(rows[i + 1].cells, ogr.rows[i]) << c.file << " row " << i;
    }
  }
}

TEST(SettingsTable, ASurveyTakesTheFirstRowNamingItOverTheCommandLine) {
  const AmgDatum agd66 = AmgDatum::agd66;
  const AmgDatum agd84 = AmgDatum::agd84;
  const GivenSettings onAgd66Zone55 = givenBy({AmgGrid{agd66, 55}, HeaderAdjustment{.bearingCorrection = 0.25}});
  const GivenSettings noGrid = givenBy(SurveySettings{});
  GivenSettings datumOnly = noGrid;
  datumOnly.datum = agd84;
  // What a file's settings come to: the command line's with the row's cells over them.
  const auto with = [](GivenSettings settings, const GivenSettings& cells) {
    const auto over = [](auto& value, const auto& cell) {
      if (cell) value = cell;
    };
    over(settings.datum, cells.datum);
    over(settings.zone, cells.zone);
    over(settings.originEasting, cells.originEasting);
    over(settings.originNorthing, cells.originNorthing);
    over(settings.bearing, cells.bearing);
    over(settings.eastingAdd, cells.eastingAdd);
    over(settings.northingAdd, cells.northingAdd);
    over(settings.bearingCorrection, cells.bearingCorrection);
    return settings;
  };
  struct Case {
    std::string survey;
    const GivenSettings* commandLine;
    std::int32_t line;
    GivenSettings settings;  // when not refused
    std::string refusal;
  };
  const Case cases[] = {
      // The exact name comes first, though the patterns below name it too;
      // its datum replaces the command line's, the zone stays.
      {"1988/HILL1.KUV", &onAgd66Zone55, 2, with(onAgd66Zone55, {.datum = agd84}), ""},
      {"./1988/HILL1.KUV", &onAgd66Zone55, 2, with(onAgd66Zone55, {.datum = agd84}), ""},
      // DOS form and another letter case name the same file.
      {"1988\\HILL2.KUV", &onAgd66Zone55, 3, with(onAgd66Zone55, {.zone = 54, .northingAdd = 1e7}), ""},
      {"C:\\1988\\hill2.kuv", &onAgd66Zone55, 3, with(onAgd66Zone55, {.zone = 54, .northingAdd = 1e7}), ""},
      // A pattern with no "/" names the file's own name in any folder; "*"
      // never takes in a "/".
      {"HILL2.KUV", &onAgd66Zone55, 4, with(onAgd66Zone55, {.bearingCorrection = 1.5}), ""},
      {"1988/sub/HILL3.KUV", &onAgd66Zone55, 4, with(onAgd66Zone55, {.bearingCorrection = 1.5}), ""},
      {"HILL10.KUV", &onAgd66Zone55, 0, onAgd66Zone55, ""},
      // A name is written as on the command line: CREEK is CREEK.KUV.
      {"CREEK.KUV", &onAgd66Zone55, 5, with(onAgd66Zone55, {.datum = agd66}), ""},
      {"CREEK", &onAgd66Zone55, 5, with(onAgd66Zone55, {.datum = agd66}), ""},
      {"CREEK.DAT", &onAgd66Zone55, 0, onAgd66Zone55, ""},
      {"RIDGE.KUV", &onAgd66Zone55, 6, onAgd66Zone55, ""},
      {"swamp2.KUV", &onAgd66Zone55, 7, with(onAgd66Zone55, {.eastingAdd = 5.0}), ""},
      {"old/A.KUV", &onAgd66Zone55, 8,
       with(onAgd66Zone55, {.originEasting = 1000.0, .originNorthing = 2000.0, .bearing = 45.0}), ""},
      {"A.KUV", &onAgd66Zone55, 0, onAgd66Zone55, ""},
      // With no grid from the command line a row's datum or zone alone is refused.
      {"HILL2.KUV", &noGrid, 4, with(noGrid, {.bearingCorrection = 1.5}), ""},
      {"1988/HILL1.KUV", &noGrid, 2, {},
       "1988/HILL1.KUV: the settings give a datum but no zone (AGD84 from line 2 of matching.csv)"},
      {"1988/HILL2.KUV", &noGrid, 3, {},
       "1988/HILL2.KUV: the settings give a zone but no datum (zone 54 from line 3 of matching.csv)"},
      // A datum from the command line may take its zone from a row.
      {"RIDGE.KUV", &datumOnly, 6, with(datumOnly, {.zone = 55}), ""},
      {"HILL2.KUV", &datumOnly, 4, {}, "HILL2.KUV: the settings give a datum but no zone (AGD84 from --datum)"},
  };
  inFixtures([&] {
    std::string error;
    const std::optional<SettingsTable> table = readSettingsTable("matching.csv", error);
    ASSERT_TRUE(table) << error;
    for (const Case& c : cases) {
      const FileSettings found = settingsFor(*table, c.survey, *c.commandLine);
      EXPECT_EQ(found.line, c.line) << c.survey;
      EXPECT_EQ(found.refusal, c.refusal) << c.survey;
      if (c.refusal.empty()) EXPECT_EQ(givenBy(found.settings), c.settings) << c.survey;
      const SettingsRow* const row = rowFor(*table, c.survey);
      EXPECT_EQ(row == nullptr ? 0 : row->line, c.line) << c.survey;
    }
  });
}

}  // namespace
}  // namespace karven
