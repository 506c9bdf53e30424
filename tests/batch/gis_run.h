#pragma once
// Whole runs of the built karven-convert on the demo surveys, and the real
// clients that check what it wrote: PROJ's and GDAL's command-line tools,
// and OGR's readers.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace karven::test_support {

// karven-convert in the directory.
ProgramResult convert(const ScratchDir& dir, const std::vector<std::string>& args);
// A program found on PATH (cct, projinfo, ogrinfo), in the directory.
ProgramResult client(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input = "");
// demo/<name> copied into the directory, under another name when one is given.
void copyDemo(const ScratchDir& dir, const std::string& name, const std::string& as = "");
// The program's own lines of standard error: without the table of
// suppressed leaks that LeakSanitizer adds after them at exit.
std::vector<std::string> programLines(const std::string& err);

// The formats the refusal of an unknown one lists, GDAL's alone.
std::vector<std::string> listedDrivers();

struct DatasetClose {
  void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

// Opened read-only through OGR; null when it does not open.
Dataset openVector(const std::string& path);

// A CSV file as OGR's CSV reader parses it: the header's names, then every
// row's fields as text.
struct CsvTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};
CsvTable readCsv(const std::string& path);

// GDAL's own GeoPackage validator (validate_gpkg.py, where python3-gdal
// installed it) run on the file in the directory: it must pass with no words.
void expectGdalValidatesGeoPackage(const ScratchDir& dir, const std::string& name);

}  // namespace karven::test_support
