// Whole runs of the built karven-convert, and their outputs opened through GDAL.
#include "tests/batch/gis_run.h"

#include <cpl_string.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace karven::test_support {

ProgramResult convert(const ScratchDir& dir, const std::vector<std::string>& args) {
  return runProgram(builtProgram("karven-convert"), args, "", dir.path(), 120);
}

ProgramResult client(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input) {
  return runProgram("/usr/bin/env", args, input, dir.path(), 120);
}

void copyDemo(const ScratchDir& dir, const std::string& name, const std::string& as) {
  std::filesystem::copy_file(std::string(KARVEN_SOURCE_DIR) + "/demo/" + name, dir.file(as.empty() ? name : as));
}

std::vector<std::string> programLines(const std::string& err) {
  std::vector<std::string> lines = linesOf(err);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].starts_with("-----") && lines[i + 1] == "Suppressions used:") {
      lines.resize(i);
      break;
    }
  }
  return lines;
}

std::vector<std::string> listedDrivers() {
  ScratchDir dir;
  const auto r = convert(dir, {"--format", "NOSUCH", "--output", "OUT", "RIDGE"});
  const std::string marker = "the formats are ";
  const std::size_t at = r.err.find(marker);
  if (r.exitStatus != 2 || at == std::string::npos) return {};
  std::string list = r.err.substr(at + marker.size());
  list = list.substr(0, list.find('\n'));
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(", ", start);
    if (end == std::string::npos) end = list.size();
    names.push_back(list.substr(start, end - start));
    start = end + 2;
  }
  std::erase_if(names, [](const std::string& name) { return name == "xyz" || name == "csv"; });
  return names;
}

Dataset openVector(const std::string& path) {
  GDALAllRegister();
  return Dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

CsvTable readCsv(const std::string& path) {
  GDALAllRegister();
  // Every field as the text it holds: no types guessed, no columns taken for
  // geometry, nor any from a .csvt beside it: the CSV alone, copied in memory.
  const std::string alone = "/vsimem/readCsv/" + std::filesystem::path(path).filename().string();
  CsvTable table;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return table;
  VSILFILE* const memory = VSIFileFromMemBuffer(alone.c_str(), reinterpret_cast<GByte*>(text.data()),
                                                static_cast<vsi_l_offset>(text.size()), FALSE);
  if (memory == nullptr) return table;
  VSIFCloseL(memory);
  const char* const drivers[] = {"CSV", nullptr};
  const char* const options[] = {"AUTODETECT_TYPE=NO", "HEADERS=YES", nullptr};
  struct Copy {
    const std::string& path;
    ~Copy() { VSIUnlink(path.c_str()); }
  } const copy{alone};
  const Dataset csv(GDALDataset::Open(alone.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options));
  if (!csv || csv->GetLayerCount() != 1) return table;
  OGRLayer* const layer = csv->GetLayer(0);
  const OGRFeatureDefn* const definition = layer->GetLayerDefn();
  for (int i = 0; i < definition->GetFieldCount(); ++i) table.columns.emplace_back(definition->GetFieldDefn(i)->GetNameRef());
  for (const auto& feature : *layer) {
    std::vector<std::string> row;
    for (int i = 0; i < definition->GetFieldCount(); ++i) row.emplace_back(feature->GetFieldAsString(i));
    table.rows.push_back(std::move(row));
  }
  return table;
}

void expectGdalValidatesGeoPackage(const ScratchDir& dir, const std::string& name) {
  std::string script;
  for (const char* path : {"/usr/lib/python3/dist-packages/osgeo_utils/samples/validate_gpkg.py",
                           "/usr/share/doc/python3-gdal/examples/validate_gpkg.py"}) {
    if (std::filesystem::exists(path)) script = path;
  }
  if (script.empty()) {
    ADD_FAILURE() << "GDAL's validate_gpkg.py is not installed (python3-gdal)";
    return;
  }
  // The system's python3, which has GDAL's bindings, whatever is first on PATH.
  const auto check = client(dir, {"/usr/bin/python3", script, name});
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "") << "the validator has words for " << name;
}

}  // namespace karven::test_support
