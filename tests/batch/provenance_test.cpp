// The provenance a GeoPackage and a GeoTIFF carry, read back through GDAL:
// the program, the command line, each survey file with its SHA-256 (as
// sha256sum gives it), the operation as the run reported it, and the time.
#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::copyDemo;
using test_support::Dataset;
using test_support::ScratchDir;

std::string item(GDALDataset& dataset, const std::string& name) {
  const char* const value = dataset.GetMetadataItem(name.c_str());
  return value != nullptr ? value : "";
}

std::time_t utcSeconds(const std::string& text) {
  std::tm utc{};
  if (strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc) == nullptr) return -1;
  return timegm(&utc);
}

TEST(Provenance, TheGeoPackageAndTheGridNameTheRunsFilesAndOperation) {
  struct Case {
    std::vector<std::string> crs;
    std::string operationStart;  // of the item; empty: as the run reported the operation
  };
  const Case cases[] = {
      {{"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"}, ""},
      {{"--datum", "AGD66", "--zone", "55"}, "no transformation: placed on AGD66 / AMG zone 55"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    copyDemo(dir, "RIDGE.KUV", "COPY.KUV");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--format", "GPKG", "--output", "OUT",
                                     "--grid", "G.tif", "--cell", "25"};
    args.insert(args.end(), c.crs.begin(), c.crs.end());
    args.insert(args.end(), {"RIDGE", "COPY"});
    const std::time_t before = std::time(nullptr);
    const auto run = convert(dir, args);
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    std::string commandLine = "karven-convert";
    for (const std::string& arg : args) commandLine += " " + arg;
    std::vector<std::string> sources;
    for (const char* file : {"RIDGE.KUV", "COPY.KUV"}) {
      const auto sum = client(dir, {"sha256sum", file});
      ASSERT_EQ(sum.exitStatus, 0) << sum.err;
      sources.push_back(std::string(file) + " sha256:" + sum.out.substr(0, 64));
    }
    GDALAllRegister();
    const Dataset vectors = test_support::openVector(dir.file("OUT.gpkg"));
    const Dataset grid(GDALDataset::Open(dir.file("G.tif").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(vectors && grid);
    for (GDALDataset* dataset : {vectors.get(), grid.get()}) {
      const std::string name = dataset->GetDescription();
      EXPECT_EQ(item(*dataset, "KARVEN_PROGRAM"), "karven-convert " KARVEN_VERSION) << name;
      EXPECT_EQ(item(*dataset, "KARVEN_COMMAND_LINE"), commandLine) << name;
      EXPECT_EQ(item(*dataset, "KARVEN_SOURCE_1"), sources[0]) << name;
      EXPECT_EQ(item(*dataset, "KARVEN_SOURCE_2"), sources[1]) << name;
      EXPECT_EQ(item(*dataset, "KARVEN_SOURCE_3"), "") << name;
      const std::string operation = item(*dataset, "KARVEN_OPERATION");
      if (c.operationStart.empty()) {
        // The run's own report of its operation, with its stated accuracy.
        EXPECT_NE(operation.find("accuracy"), std::string::npos) << name << ": " << operation;
        EXPECT_NE(run.err.find(operation), std::string::npos) << name << ": " << operation << "\n" << run.err;
      } else {
        EXPECT_EQ(operation.rfind(c.operationStart, 0), 0u) << name << ": " << operation;
      }
      const std::time_t at = utcSeconds(item(*dataset, "KARVEN_RUN_TIME"));
      EXPECT_GE(at, before) << name;
      EXPECT_LE(at, after) << name;
    }
  }
}

// A format with no metadata items but a description of its own carries the
// same items in it, one a line: read back through GDAL where GDAL reads it,
// else found in the file.
TEST(Provenance, FormatsWithADescriptionCarryItThere) {
  struct Case {
    std::string driver;
    std::string file;   // what is opened or read
    std::string layer;  // whose DESCRIPTION item GDAL gives; empty: the dataset's
    std::string item;   // of the dataset; empty: the file is read as text
  };
  const Case cases[] = {
      {"GeoJSON", "OUT.json", "points", "DESCRIPTION"},
      {"GML", "OUT.gml", "", "DESCRIPTION"},
      {"MBTiles", "OUT.mbtiles", "", "description"},
      {"MapInfo File", "OUT.tab", "OUT", "DESCRIPTION"},
      {"LIBKML", "OUT.kml", "", ""},
      {"PGDUMP", "OUT.sql", "", ""},
      {"MVT", "OUT.mvt/metadata.json", "", ""},
      {"OpenFileGDB", "OUT.gdb", "", ""},  // its layers' documentation, in one of its tables
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    const auto run = convert(dir, {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855", "--sheet", "0,1000,0,200",
                                   "--format", c.driver, "--output", "OUT", "RIDGE"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto sum = client(dir, {"sha256sum", "RIDGE.KUV"});
    const std::string source = "KARVEN_SOURCE_1=RIDGE.KUV sha256:" + sum.out.substr(0, 64);
    std::string text;
    if (c.item.empty()) {
      if (std::filesystem::is_directory(dir.file(c.file))) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.file(c.file))) {
          text += dir.read(c.file + "/" + entry.path().filename().string());
        }
      } else {
        text = dir.read(c.file);
      }
    } else {
      GDALAllRegister();
      const Dataset dataset = test_support::openVector(dir.file(c.file));
      ASSERT_TRUE(dataset);
      if (c.layer.empty()) {
        text = item(*dataset, c.item);
      } else {
        OGRLayer* const layer = dataset->GetLayerByName(c.layer.c_str());
        ASSERT_TRUE(layer != nullptr);
        const char* const value = layer->GetMetadataItem(c.item.c_str());
        text = value != nullptr ? value : "";
      }
    }
    EXPECT_NE(text.find(source), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("KARVEN_PROGRAM=karven-convert " KARVEN_VERSION), std::string::npos);
    EXPECT_NE(text.find("KARVEN_OPERATION="), std::string::npos);
  }
}

// Each append adds its own items beside the first run's, which stay.
TEST(Provenance, EachAppendAddsItsOwnBesideTheFirstRuns) {
  ScratchDir dir;
  test_support::makeSurvey(dir, "A.KUV", 3, 200, 1);
  test_support::makeSurvey(dir, "B.KUV", 4, 150, 2);
  test_support::makeSurvey(dir, "C.KUV", 2, 300, 3);
  auto run = convert(dir, test_support::toMga({"--output", "ARCHIVE", "A.KUV"}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const char* file : {"B.KUV", "C.KUV"}) {
    run = convert(dir, test_support::toMga({"--append", "--output", "ARCHIVE", file}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  auto source = [&](const char* file) {
    const auto sum = client(dir, {"sha256sum", file});
    return std::string(file) + " sha256:" + sum.out.substr(0, 64);
  };
  GDALAllRegister();
  const Dataset archive = test_support::openVector(dir.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(archive);
  EXPECT_EQ(item(*archive, "KARVEN_SOURCE_1"), source("A.KUV"));
  EXPECT_EQ(item(*archive, "KARVEN_APPEND_1_SOURCE_1"), source("B.KUV"));
  EXPECT_EQ(item(*archive, "KARVEN_APPEND_2_SOURCE_1"), source("C.KUV"));
  EXPECT_EQ(item(*archive, "KARVEN_APPEND_3_PROGRAM"), "");
  EXPECT_NE(item(*archive, "KARVEN_APPEND_2_COMMAND_LINE").find("--append"), std::string::npos);
  EXPECT_EQ(item(*archive, "KARVEN_APPEND_2_PROGRAM"), "karven-convert " KARVEN_VERSION);
  EXPECT_NE(item(*archive, "KARVEN_APPEND_2_OPERATION").find("accuracy"), std::string::npos);
  EXPECT_GE(utcSeconds(item(*archive, "KARVEN_APPEND_2_RUN_TIME")),
            utcSeconds(item(*archive, "KARVEN_APPEND_1_RUN_TIME")));
}

}  // namespace
}  // namespace karven
