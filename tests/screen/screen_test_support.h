#pragma once
// A screen library on a recording console, with the terminal type selected
// and that selection's output discarded, plus helpers to load definitions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "records/record_file.h"
#include "screen/screen_library.h"
#include "screen/screen_loader.h"
#include "screen/staging_table.h"
#include "screen/terminal.h"
#include "tests/screen/terminal_types.h"
#include "tests/support/recording_console.h"

namespace karven::test_support {

struct ScreenHarness {
  explicit ScreenHarness(TerminalType type = kVT100) {
    bool error = true;
    SCSET(lib, type, error);
    EXPECT_FALSE(error);
    console.takeOutput();
  }
  RecordingConsole console;
  ScreenLibrary lib{console};

  std::string output() { return console.takeOutput(); }

  // Loads screen 1 from definition text held in memory; returns the count.
  std::int32_t load(std::string_view definition) {
    RecordFile file;
    file.openText(definition, "test.scn");
    std::int32_t count = -1;
    loadScreenDefinition(lib, 1, file, count);
    return count;
  }

  ScreenSlot& screen() { return lib.table.screen(1); }
  FieldDef& item(std::int32_t n) { return screen().item(n); }
  bool loaded() { return SCVSCN(lib, 1); }
};

inline std::string fixture(std::string_view name) {
  return std::string(KARVEN_SOURCE_DIR) + "/tests/screen/fixtures/" + std::string(name);
}

// A file of the test's own, removed when it goes out of scope. The name
// carries the process id, so parallel runs never share a file.
class TempFile {
 public:
  TempFile(std::string_view name, std::string_view contents)
      : path_((std::filesystem::path(::testing::TempDir()) /
               ("karven_" + std::to_string(::getpid()) + "_" + std::string(name)))
                  .string()) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << contents;
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Screen text line (1-based) as a string, for readable comparisons.
inline std::string line(const ScreenSlot& slot, std::int32_t row) {
  const auto& chars = slot.text.lines[static_cast<std::size_t>(row - 1)];
  return std::string(chars.begin(), chars.end());
}

// An 80-column line holding text from column (1-based), blanks elsewhere.
inline std::string lineWith(std::int32_t column, std::string_view text) {
  std::string l(80, ' ');
  l.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return l.substr(0, 80);
}

}  // namespace karven::test_support
