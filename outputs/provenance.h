#pragma once
// Where a GIS output's points came from, as the run states it: the program,
// its command line, the survey files with their SHA-256, the operation and
// when the run was made. Written as metadata wherever the format holds it.
#include <string>
#include <utility>
#include <vector>

namespace karven {

struct SourceFile {
  std::string name;    // as the run names it
  std::string sha256;  // lower-case hex; empty when it could not be read
};

struct Provenance {
  std::string program;      // "karven-convert 1.2.3"
  std::string commandLine;  // as given, each argument quoted where it must be
  std::vector<SourceFile> sources;
  std::string operation;  // with its stated accuracy; or how the points were placed without one
  std::string time;       // of the run, ISO 8601 in UTC

  bool empty() const { return program.empty(); }
  // Name and value pairs: KARVEN_PROGRAM, KARVEN_COMMAND_LINE, KARVEN_SOURCE_1..n
  // ("NAME sha256:HEX"), KARVEN_OPERATION, KARVEN_RUN_TIME; an append's
  // own under KARVEN_APPEND_<n>_, beside those of the run that made the file.
  std::vector<std::pair<std::string, std::string>> items(const std::string& prefix = "KARVEN_") const;
};

// The prefix of the nth append's items (from 1).
std::string appendPrefix(int n);

// The arguments as one line a shell would split back into them.
std::string commandLineOf(const std::vector<std::string>& arguments);

}  // namespace karven
