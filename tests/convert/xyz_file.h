#pragma once
// An XYZ output file in a scratch directory, and golden records for it.
#include <initializer_list>
#include <string>
#include <string_view>

#include "records/record_file.h"
#include "tests/support/program_run.h"

namespace karven::test_support {

class XyzFile {
 public:
  XyzFile() {
    if (!file.createNew(path())) throw std::runtime_error("cannot create " + path());
  }
  std::string path() const { return dir.file("OUT.XYZ"); }
  // Closes the file and gives its bytes.
  std::string bytes() {
    file.close();
    return dir.read("OUT.XYZ");
  }

  ScratchDir dir;
  RecordFile file;
};

// The records, each ended by CR LF.
inline std::string records(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

}  // namespace karven::test_support
