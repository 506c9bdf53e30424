#pragma once
// The rows of a CSV text (RFC 4180), each with the line it starts on, or the
// first place the text breaks the form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karven {

struct CsvRow {
  std::int32_t line = 0;  // of its first cell, counting from 1
  std::vector<std::string> cells;
};

struct CsvFault {
  std::int32_t line = 0;
  std::size_t cell = 0;  // of the row, counting from 0
  std::string_view what;
};

// A quoted cell may hold commas, line ends and doubled quotes. Lines end in
// CR LF or LF. A leading UTF-8 byte-order mark, lines holding only blanks,
// and blanks (spaces, tabs) around a cell are not read; inside quotes blanks
// are kept. false, with the fault, where the text breaks the form.
bool readCsvRows(std::string_view text, std::vector<CsvRow>& rows, CsvFault& fault);

}  // namespace karven
